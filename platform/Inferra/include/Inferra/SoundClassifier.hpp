#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <Inferra/Labels.hpp>
#include <Inferra/LinearModel.hpp>
#include <Inferra/Predictor.hpp>
#include <Inferra/SoundFeatures.hpp>

namespace quenfold::inferra {

/// Labels windows of sound: a logistic regression on their feature prints.
class SoundClassifier final : public Predictor {
 public:
  /// Names this kind of predictor in a model file.
  static constexpr std::string_view tag = "sound_classifier";

  /// `weights` has a row for each feature of `features` and an output for each of the `labels`.
  SoundClassifier(std::string inputName, std::string outputName, SoundFeatures features, LinearModel weights,
                  Labels labels);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static SoundClassifier read(kembrik::ArchiveReader& archive);

  /// What turns a window into the features that the model takes.
  [[nodiscard]] const SoundFeatures& features() const { return features_; }
  /// The classes.
  [[nodiscard]] const Labels& labels() const { return labels_; }
  /// The probability of each label for a feature print. Throws `KBError` unless it has `SoundFeatures::count` finite
  /// features.
  [[nodiscard]] std::vector<double> probabilities(std::span<const float> featurePrint) const;

  /// @name As a predictor
  /// @{

  /// The one input is a feature print, as a multi-array or a list of numbers.
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  std::string inputName_;
  std::string outputName_;
  SoundFeatures features_;
  LinearModel weights_;
  Labels labels_;
};

}  // namespace quenfold::inferra
