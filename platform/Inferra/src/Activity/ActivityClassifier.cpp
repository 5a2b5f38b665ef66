/*
 * Labels a session of sensor samples, given as one list of numbers for each channel. The session
 * is cut into windows, `WindowFeatures` describes each window by a row of figures, the linear
 * model turns each row into probabilities, and their mean over the windows is the answer. The
 * order of the channels is part of the model, as it fixes where a figure stands in its row and so
 * which weight it meets. The constructor and `read` both check that channels, weights and labels
 * fit together, and prediction relies on that.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include <fmt/core.h>

#include <Inferra/Activity/ActivityClassifier.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {
namespace {

/// Window sizes beyond this are refused when read: a window is held in memory whole.
constexpr std::uint64_t largestWindow = std::uint64_t{1} << 24;

/// Refuses a sample of the input `channel` beyond `WindowFeatures::largestSample`, whose window could not be described
/// by finite numbers, naming its position.
void requireDescribable(std::span<const double> samples, const std::string& channel) {
  // The negated comparison also finds a NaN, for which `<=` is false.
  const auto found =
      std::ranges::find_if(samples, [](double sample) { return !(std::abs(sample) <= WindowFeatures::largestSample); });
  if (found == samples.end()) return;
  throw KBError(fmt::format("The number at position {} of the input '{}', {}, {}", found - samples.begin(), channel,
                            *found, WindowFeatures::tooLargeEnding()));
}

// Canonically equivalent names count as one, as they do in `VxFeatures`: two such channels would
// read the same input.
bool areDistinct(const std::vector<std::string>& names) {
  return std::set<std::string, kembrik::CanonicalLess>(names.begin(), names.end()).size() == names.size();
}

}  // namespace

// `features_` is sized from the member, as the parameter has been moved from by then. Its
// constructor throws if there are no channels.
ActivityClassifier::ActivityClassifier(std::vector<std::string> channels, std::string target, std::size_t windowSize,
                                       LinearModel weights, Labels labels)
    : channels_(std::move(channels)),
      target_(std::move(target)),
      windowSize_(windowSize),
      features_(channels_.size()),
      weights_(std::move(weights)),
      labels_(std::move(labels)) {
  if (windowSize_ == 0) throw KBError("A prediction window holds at least one sample.");
  if (!areDistinct(channels_)) throw KBError("The channels of an activity classifier must have distinct names.");
  if (weights_.featureCount() != features_.count() || weights_.outputCount() != labels_.size() || labels_.size() < 2)
    throw KBError("The weights of an activity classifier do not suit its channels and labels.");
}

ActivityClassifier ActivityClassifier::read(kembrik::ArchiveReader& archive) {
  std::vector<std::string> channels = archive.readTexts();
  std::string target = archive.readText();
  const auto windowSize = archive.read<std::uint64_t>();
  // This has to come before `WindowFeatures` is made below, whose constructor has an error of its
  // own for zero channels.
  archive.require(!channels.empty() && areDistinct(channels), "its channels are missing or repeated");
  archive.require(windowSize >= 1 && windowSize <= largestWindow, "its window size is out of range");
  LinearModel weights = LinearModel::read(archive);
  Labels labels = Labels::read(archive, 2);
  archive.require(
      weights.featureCount() == WindowFeatures(channels.size()).count() && weights.outputCount() == labels.size(),
      "its weights do not suit its channels and labels");
  return {std::move(channels), std::move(target), static_cast<std::size_t>(windowSize), std::move(weights),
          std::move(labels)};
}

void ActivityClassifier::write(kembrik::ArchiveWriter& archive) const {
  archive.writeTexts(channels_);
  archive.writeText(target_);
  archive.write<std::uint64_t>(windowSize_);
  weights_.write(archive);
  labels_.write(archive);
}

std::vector<float> ActivityClassifier::sessionFeatures(std::span<const double> samples, std::size_t length) const {
  return features_.extractWindows(samples, length, windowSize_);
}

// Takes the rows of figures one after another and gives a row of probabilities for each: with 2
// labels, those of window 3, counted from 0, start at position 6.
std::vector<double> ActivityClassifier::probabilities(std::span<const float> features) const {
  const std::size_t width = features_.count();
  const std::size_t windows = features.size() / width;
  std::vector<double> all(windows * labels_.size());
  for (std::size_t window = 0; window < windows; ++window)
    std::ranges::copy(weights_.probabilities(features.subspan(window * width, width)), &all[window * labels_.size()]);
  return all;
}

Signature ActivityClassifier::signature() const {
  Signature signature{{}, {{target_, labels_.type()}}};
  for (const std::string& channel : channels_) signature.inputs.push_back({channel, VxFeatureType::doubles});
  return signature;
}

VxPrediction ActivityClassifier::predict(const VxFeatures& inputs) const {
  std::vector<double> samples;
  std::size_t length = 0;
  for (const std::string& channel : channels_) {
    const std::vector<double> values = inputNamed(inputs, channel, VxFeatureType::doubles).doublesValue();
    if (values.empty()) throw KBError("The input '" + channel + "' holds no samples.");
    requireFinite(values, channel);
    requireDescribable(values, channel);
    // A `length` of zero means that no channel has been read yet, as empty ones are refused above.
    // The lengths must agree because a channel's samples are later found at a multiple of
    // `length`.
    if (length != 0 && values.size() != length)
      throw KBError("The input '" + channel + "' holds " + std::to_string(values.size()) + " samples, but '" +
                    channels_.front() + "' holds " + std::to_string(length) + ".");
    length = values.size();
    samples.insert(samples.end(), values.begin(), values.end());
  }
  const std::vector<double> each = probabilities(sessionFeatures(samples, length));
  std::vector<double> mean(labels_.size());
  // Entries go round the labels: for 3 windows and 2 labels, entries 0, 2 and 4 add up for label
  // 0. A short last window weighs as much as a full one, so 250 samples in windows of 100 give
  // three equal votes.
  for (std::size_t i = 0; i < each.size(); ++i) mean[i % mean.size()] += each[i];
  const auto windows = static_cast<double>(each.size() / mean.size());
  for (double& probability : mean) probability /= windows;
  return labels_.prediction(mean);
}

}  // namespace quenfold::inferra
