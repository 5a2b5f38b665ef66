#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <Kembrik/AttributedString.hpp>
#include <Kembrik/URL.hpp>
#include <Pixmora/Geometry.hpp>

#include <quenfold/Models/Tasks/ObjectDetection/_ObjectDetectorParameters.hpp>
#include <quenfold/Models/VxObjectDetectorMetrics.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Finds labelled objects in images, and where they are.
///
///     VxObjectDetector detector(VxObjectDetector::DataSource::directoryWithImagesAndJsonAnnotation("streets"));
///     for (const auto& found : detector.prediction("corner.jpg")) std::cout << found;
///     detector.write("Streets.vxmodel");
///
/// A convolutional network is trained from scratch on the images, which may be of any shape and of any size that the
/// image classifier reads (see `VxImageClassifier`), and may show nothing. Boxes have two conventions:
///
/// - What it learns from, a data source's records or a table's annotation column, gives each box by its centre "x"
///   and "y" and its "width" and "height", in pixels of the upright image, measured rightwards and downwards from its
///   top left corner (see `DataSource`).
/// - What it finds, an `ObjectAnnotation`, gives each box by its top left corner and its size, as fractions of the
///   image's width and height, measured the same way. So a box of 64 by 48 pixels centred in an image of 640 by 480
///   is (x: 0.45, y: 0.45, width: 0.1, height: 0.1).
///
/// The predictions that the core makes on tables, and the model file, give boxes in pixels by their centre again.
class VxObjectDetector : public _Trainer {
 public:
  using DataSource = _ObjectDetectionDataSource;      ///< A folder of annotated images.
  using ModelParameters = _ObjectDetectorParameters;  ///< The options of a training.

  /// How a training's boxes are placed. Only by their centre.
  enum class Origin { center };

  /// An object that was found.
  struct ObjectAnnotation {
    std::string label;   ///< Its class.
    PXRect boundingBox;  ///< Its top left corner and its size, as fractions of the image's width and height.
    double confidence;   ///< From 0 to 1.

    /// "Label: car, Confidence: 0.5, Bounding Box: (x: 0.1, y: 0.2, width: 0.3, height: 0.4)" and a line feed.
    [[nodiscard]] std::string description() const;
    /// The same as `description`.
    [[nodiscard]] std::string debugDescription() const { return description(); }
    /// The same as `description`.
    [[nodiscard]] std::string trellenDescription() const { return description(); }
  };

  /// Trains on the `imagesWithObjectAnnotations` of a folder. Throws what they throw, and what the table constructor
  /// throws.
  explicit VxObjectDetector(const DataSource& trainingData, Origin boundingBoxOrigin = Origin::center,
                            const ModelParameters& parameters = {});
  /// Trains on a table with a row for each image: its path or file URL in `imageColumn`, and the list of its objects
  /// in `annotationColumn`, each a "label" and "coordinates" as in a data source's records. Other columns are passed
  /// over. A row whose image is not usable (`_ImageUtilities::validateImageURLs`) is left out, and the image logged
  /// once with the reason; so are those of a validation table. Throws `QuenfoldError` for missing columns, cells of
  /// another kind in the first row, a graphics device that is too weak, and whatever the learner refuses, such as a
  /// malformed box, which it names. Memory stays bounded however many images there are: those that do not fit are read
  /// again when needed.
  VxObjectDetector(const VxDataTable& trainingData, const std::string& imageColumn, const std::string& annotationColumn,
                   Origin boundingBoxOrigin = Origin::center, const ModelParameters& parameters = {});

  /// The options that the model was trained with, as they were given.
  [[nodiscard]] const ModelParameters& modelParameters() const { return parameters_; }

  /// The objects in an image file, the most confident first. Throws `KBError` for a file that cannot be decoded, and
  /// `QuenfoldError` if the model makes no detections.
  [[nodiscard]] std::vector<ObjectAnnotation> prediction(const URL& image) const;
  /// The objects in each of the image files, in order. The first failure is thrown.
  [[nodiscard]] std::vector<std::vector<ObjectAnnotation>> predictions(const std::vector<URL>& images) const;

  /// How well the model finds the objects of a data source. Never throws: a failure gives metrics that carry it.
  [[nodiscard]] VxObjectDetectorMetrics evaluation(const DataSource& testingData) const;
  /// The same for a table laid out as for training, whatever its columns are called. Rows whose image is not usable
  /// are left out as in training.
  [[nodiscard]] VxObjectDetectorMetrics evaluation(const VxDataTable& testingData, const std::string& imageColumn,
                                                   const std::string& annotationColumn) const;

  /// @name Writing a model file
  /// @{

  /// As `_Trainer::write` and `_Trainer::writeToFile`, but metadata that is left out is a default `VxModelMetadata`,
  /// with a short description and version "1". With `std::nullopt` the file names its author only.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = VxModelMetadata()) const {
    _Trainer::write(url, metadata);
  }
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = VxModelMetadata()) const {
    _Trainer::writeToFile(path, metadata);
  }
  /// @}

  /// @name Metrics of the training
  /// @{

  /// Measured once the training was over, on the training images and on any validation images.
  [[nodiscard]] VxObjectDetectorMetrics trainingMetrics() const { return _model()->makeDetectorMetrics(true); }
  /// Invalid if there were no validation images.
  [[nodiscard]] VxObjectDetectorMetrics validationMetrics() const;
  /// @}

  /// @name Texts
  /// @{

  /// The kind of model, its parameters, and its metrics on the training data and on any validation data.
  [[nodiscard]] std::string description() const;
  [[nodiscard]] std::string debugDescription() const;
  [[nodiscard]] KBMutableAttributedString trellenDescription() const;
  /// @}

  /// The metrics in the core's report, or invalid ones if the reply is no report. Throws `QuenfoldError` for a report
  /// whose entries are missing or of another kind.
  [[nodiscard]] static VxObjectDetectorMetrics extractMetrics(const QNFVariant& reply);

 private:
  ModelParameters parameters_;
};

}  // namespace quenfold
