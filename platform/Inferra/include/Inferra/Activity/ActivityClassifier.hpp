#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <Inferra/Activity/WindowFeatures.hpp>
#include <Inferra/Labels.hpp>
#include <Inferra/LinearModel.hpp>
#include <Inferra/Predictor.hpp>

namespace quenfold::inferra {

/// Tells an activity from windows of sensor samples: the `WindowFeatures` of each window, and a logistic regression on
/// them.
///
/// A session of samples is cut into windows of `windowSize` samples from its start; the last one holds what is left,
/// however few, so every sample belongs to exactly one window.
class ActivityClassifier final : public Predictor {
 public:
  /// Names this kind of predictor in a model file.
  static constexpr std::string_view tag = "activity_classifier";

  /// `channels` names the inputs, at least one and all distinct; `weights` take the window features of that many
  /// channels and have an output for each of the `labels`, at least two; `windowSize` is at least one.
  ActivityClassifier(std::vector<std::string> channels, std::string target, std::size_t windowSize, LinearModel weights,
                     Labels labels);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static ActivityClassifier read(kembrik::ArchiveReader& archive);

  /// @name What the classifier is made of
  /// @{

  /// The parts that the classifier was made with or `read` restored; `features` describes windows of its channels.
  [[nodiscard]] const std::vector<std::string>& channels() const { return channels_; }
  [[nodiscard]] const std::string& target() const { return target_; }
  [[nodiscard]] std::size_t windowSize() const { return windowSize_; }
  [[nodiscard]] const WindowFeatures& features() const { return features_; }
  [[nodiscard]] const LinearModel& weights() const { return weights_; }
  [[nodiscard]] const Labels& labels() const { return labels_; }
  /// @}

  /// The features of each window of a session, one after another, for samples laid out as `WindowFeatures::extract`
  /// takes them. Windows are described on several threads.
  [[nodiscard]] std::vector<float> sessionFeatures(std::span<const double> samples, std::size_t length) const;
  /// The probability of each label for each window whose features `features` holds.
  [[nodiscard]] std::vector<double> probabilities(std::span<const float> features) const;

  /// @name As a predictor
  /// @{

  /// Each channel is an input: a list of numbers, all of the same length, at least one. A list longer than a window is
  /// a session, whose windows' probabilities are averaged.
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  std::vector<std::string> channels_;
  std::string target_;
  std::size_t windowSize_;
  WindowFeatures features_;
  LinearModel weights_;
  Labels labels_;
};

}  // namespace quenfold::inferra
