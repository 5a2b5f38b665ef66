#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <Kembrik/URL.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageAugmentationOptions.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageDataSource.hpp>
#include <quenfold/Models/_ValidationChoice.hpp>

namespace quenfold {

/// `VxImageClassifier::CustomFeatureExtractor`: a pretrained network. The trained classifier holds a copy of it.
struct _CustomFeatureExtractor {
  /// An ONNX file (see docs/onnx.md), or the model that `VxModel` has compiled from one.
  URL modelPath;
  /// The tensor of the network whose values are the features; by default its output.
  std::optional<std::string> outputName = std::nullopt;
};

/// `VxImageClassifier::FeatureExtractorType`: what turns an image into the numbers that the classifier learns from.
class _FeatureExtractorType {
 public:
  /// The built-in extractor, which is not pretrained: it sees edges, colours and textures. Training refuses a revision
  /// that is not supported; without one the newest is used.
  [[nodiscard]] static _FeatureExtractorType nimbrel(std::optional<std::int64_t> revision = 1) {
    return {revision, std::nullopt};
  }
  /// A network of the caller's.
  [[nodiscard]] static _FeatureExtractorType custom(_CustomFeatureExtractor extractor) {
    return {std::nullopt, std::move(extractor)};
  }

  /// The revision of the built-in extractor, if one was asked for.
  [[nodiscard]] std::optional<std::int64_t> revision() const { return revision_; }
  /// The caller's network, unless this is the built-in extractor.
  [[nodiscard]] const std::optional<_CustomFeatureExtractor>& customExtractor() const { return custom_; }

  /// "Nimbrel" or "Custom model".
  [[nodiscard]] std::string description() const { return custom_ ? "Custom model" : "Nimbrel"; }
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  _FeatureExtractorType(std::optional<std::int64_t> revision, std::optional<_CustomFeatureExtractor> custom)
      : revision_(revision), custom_(std::move(custom)) {}

  std::optional<std::int64_t> revision_;
  std::optional<_CustomFeatureExtractor> custom_;
};

/// `ModelParameters::ValidationData` of the image classifier: `split`, `dataSource`, `dictionary` or `none`.
class _ImageValidation : public _ValidationChoice<_ImageValidation, _ImageDataSource, LabeledFiles> {
 public:
  /// Validates on the images of `source`, which is read when the training starts.
  [[nodiscard]] static _ImageValidation dataSource(const _ImageDataSource& source) { return holding(source); }
  /// Validates on `images`.
  [[nodiscard]] static _ImageValidation dictionary(const LabeledFiles& images) { return holding(images); }

  /// The choice that an optional dictionary stands for: the automatic split if there is none, `none` if it is empty.
  [[nodiscard]] static _ImageValidation from(const std::optional<LabeledFiles>& images);
  /// The same for the images that `source` has now. One that cannot be read counts as no dictionary.
  [[nodiscard]] static _ImageValidation from(const _ImageDataSource& source);

  /// The reverse: nothing for a split or a source that cannot be read, and an empty dictionary for `none`.
  [[nodiscard]] std::optional<LabeledFiles> dictionary() const;

  /// The rows to train on, and what the core is told to validate on: a table, which may be empty, or nothing if the
  /// system is so old that a split is left to the core.
  [[nodiscard]] VxDataTable::ValidationSplit generateTables(const VxDataTable& trainingData) const;
};

/// `VxImageClassifier::ModelParameters`. They are checked when they are used.
struct _ImageClassifierParameters {
  using ValidationData = _ImageValidation;  ///< What the model is validated on.

  /// What turns an image into features.
  _FeatureExtractorType featureExtractor = _FeatureExtractorType::nimbrel(1);
  /// What the model is validated on; by default a few of the training images.
  ValidationData validation = {};
  /// The most steps that the solver takes on the features.
  std::int64_t maxIterations = 25;
  /// Which altered copies of the training images to learn from as well.
  _ImageAugmentationOptions augmentationOptions = {};

  /// The validation choice as an optional dictionary: see `ValidationData::dictionary`.
  [[nodiscard]] std::optional<LabeledFiles> validationData() const { return validation.dictionary(); }
  /// Sets the validation choice from an optional dictionary: see `ValidationData::from`.
  void setValidationData(const std::optional<LabeledFiles>& images) { validation = ValidationData::from(images); }

  /// A line for the feature extractor and one for the iterations.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }
};

}  // namespace quenfold
