#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace quenfold::inferra {

/// Describes a window of sensor samples by numbers that do not depend on where in the window a movement falls.
///
/// For each channel: its mean, deviation, smallest value, quantiles at 10, 25, 50, 75 and 90 %, largest value, skew and
/// excess kurtosis; the mean and deviation of its differences, and how often it crosses its mean; the lag of its
/// strongest repetition, as a share of the window, and the autocorrelation there; the entropy of its power spectrum,
/// the frequency of the spectrum's peak (as a share of the highest one) and the peak's share of the power, and the
/// shares of the power in ten bands: eight equal ones in the lowest quarter of the frequencies, the second quarter and
/// the upper half. Then the correlation of each pair of channels. A window of one sample, or a flat channel, gives
/// zeros where a figure is undefined, never NaN.
class WindowFeatures {
 public:
  /// The figures of each channel.
  static constexpr std::size_t perChannel = 29;
  /// The largest size of a sample that a window is described from. Features are single-precision numbers: a window's
  /// smallest and largest samples are among them, and the mean step between samples may be twice as large, so that a
  /// larger sample could leave a feature infinite. Those who hand samples to `extract` refuse a larger one.
  static constexpr double largestSample = 1e38;
  /// What follows a sample beyond `largestSample` in the message that refuses it: "is too large: ...".
  [[nodiscard]] static std::string tooLargeEnding();

  /// Describes windows of `channelCount` channels, at least one.
  explicit WindowFeatures(std::size_t channelCount);

  /// The number of channels that it describes.
  [[nodiscard]] std::size_t channelCount() const { return channelCount_; }
  /// How many numbers a window gives.
  [[nodiscard]] std::size_t count() const;

  /// Writes `count` numbers into `features` for a window whose channel `c` holds `samples[c * length + i]` for the
  /// sample `i`; `length` is at least one. Pure, so any number of threads may call it.
  void extract(std::span<const double> samples, std::size_t length, std::span<float> features) const;
  /// The same, into a new vector.
  [[nodiscard]] std::vector<float> extract(std::span<const double> samples, std::size_t length) const;
  /// The features of each window of a session of `length` samples, laid out as for `extract`, one window after
  /// another: windows of `windowSize` samples from the start, the last one holding what is left. Windows are described
  /// on several threads.
  [[nodiscard]] std::vector<float> extractWindows(std::span<const double> samples, std::size_t length,
                                                  std::size_t windowSize) const;

 private:
  std::size_t channelCount_;
};

}  // namespace quenfold::inferra
