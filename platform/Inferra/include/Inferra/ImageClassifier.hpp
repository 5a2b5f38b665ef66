#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Inferra/ImageFeatures.hpp>
#include <Inferra/Labels.hpp>
#include <Inferra/LinearModel.hpp>
#include <Inferra/Predictor.hpp>

namespace quenfold::inferra {

/// Labels pictures: a feature extractor, and a logistic regression on its features.
class ImageClassifier final : public Predictor {
 public:
  /// Names this kind of predictor in a model file.
  static constexpr std::string_view tag = "image_classifier";

  /// `weights` has a row for each of the `features` and an output for each of the `labels`.
  ImageClassifier(std::string inputName, std::string outputName, std::shared_ptr<const ImageFeatures> features,
                  LinearModel weights, Labels labels);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static ImageClassifier read(kembrik::ArchiveReader& archive);

  /// The extractor.
  [[nodiscard]] const ImageFeatures& features() const { return *features_; }
  /// The classes.
  [[nodiscard]] const Labels& labels() const { return labels_; }
  /// The probability of each label for a picture of any size. Throws what the extractor throws.
  [[nodiscard]] std::vector<double> probabilities(const Raster& picture) const;

  /// @name As a predictor
  /// @{

  /// The one input is a picture, as `pictureNamed` takes it.
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  std::string inputName_;
  std::string outputName_;
  std::shared_ptr<const ImageFeatures> features_;
  LinearModel weights_;
  Labels labels_;
};

}  // namespace quenfold::inferra
