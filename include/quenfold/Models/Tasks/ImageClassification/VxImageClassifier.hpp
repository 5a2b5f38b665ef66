#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Kembrik/URL.hpp>
#include <Pixmora/Image.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageClassifierParameters.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Gives an image one label.
///
///     VxImageClassifier classifier(VxImageClassifier::DataSource::labeledDirectories("pets"));
///     std::cout << classifier.prediction("rex.jpg") << '\n';
///     classifier.write("Pets.vxmodel");
///
/// Images are JPEG or PNG files of up to 2^28 pixels (16384 by 16384), turned by their EXIF orientation and laid over
/// white; large ones are read scaled down, and the few that would have to be held whole, an interlaced PNG file of more
/// than 2^26 pixels or a progressive JPEG file that does not fit in 256 MB, are refused as too large. A feature
/// extractor describes each image, and a logistic regression on those features is what is trained.
class VxImageClassifier : public _TrainerWithParameters<_ClassifierTrainer, _ImageClassifierParameters> {
 public:
  using DataSource = _ImageDataSource;                         ///< A folder of labelled images.
  using FeatureExtractorType = _FeatureExtractorType;          ///< What turns an image into features.
  using CustomFeatureExtractor = _CustomFeatureExtractor;      ///< A pretrained network.
  using ImageAugmentationOptions = _ImageAugmentationOptions;  ///< Ways to make further training images.

  /// The parameters of a training that is given none.
  [[nodiscard]] static ModelParameters defaultParameters() { return {}; }

  /// Trains on the files of each label, of which there must be at least two. A file that is not a usable image (see
  /// `_ImageUtilities::validateImageURLs`) is left out, which is logged with its reason; a label left without files
  /// throws `QuenfoldError`, as does a file whose damage only decoding finds, which the error names.
  explicit VxImageClassifier(const LabeledFiles& trainingData, const ModelParameters& parameters = {});
  /// Trains on the `labeledImages` of a folder, and throws what they throw as well. A folder of fewer than two labels
  /// is named in the error.
  explicit VxImageClassifier(const DataSource& trainingData, const ModelParameters& parameters = {});
  /// Wraps a trained model. It reports the default parameters.
  explicit VxImageClassifier(std::shared_ptr<_Model> model);

  /// The label of an image file. One that cannot be decoded throws a `KBError` that names it.
  [[nodiscard]] std::string prediction(const URL& image) const;
  /// The label of an image in memory.
  [[nodiscard]] std::string prediction(const PXImage& image) const;
  /// The labels of image files, in order. The first failure is thrown.
  [[nodiscard]] std::vector<std::string> predictions(const std::vector<URL>& images) const;

  /// How well the model does on those of the files that are readable images. Labels that it was not trained on are
  /// logged. Never throws: a failure gives metrics that carry the error.
  Metrics evaluation(const LabeledFiles& testingData) const;
  /// The same for the `labeledImages` of a folder.
  Metrics evaluation(const DataSource& testingData) const;

 private:
  /// Trains on images known to be usable, which come from `origin`, as an error that names too few labels says.
  VxImageClassifier(const LabeledFiles& usable, const ModelParameters& parameters, const std::string& origin);

  std::vector<std::string> classNames_;
};

}  // namespace quenfold
