/*
 * Holds what was found about a set of activity recordings and derives durations and counts per
 * class from it. The constructor takes over the collected lists and checks the two numbers that
 * serve as divisors, so the later methods divide without checking again. Sample counts are the
 * common source: they are summed per class first, and the class durations and window counts are
 * worked out from those sums.
 */
#include <cmath>
#include <numeric>
#include <utility>

#include <quenfold/Models/Tasks/ActivityClassification/_ActivitySynopsis.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

_ActivitySynopsis::_ActivitySynopsis(std::vector<URL> rawFileURLs,
                                     std::map<std::string, std::vector<URL>> recordingFileURLsPerClass,
                                     std::map<std::string, std::vector<std::int64_t>> recordingFileSampleCountsPerClass,
                                     std::vector<std::string> classNames, std::vector<std::string> featureNames,
                                     double sampleRate, std::int64_t predictionWindowSize)
    : rawFileURLs_(std::move(rawFileURLs)),
      recordingFileURLsPerClass_(std::move(recordingFileURLsPerClass)),
      recordingFileSampleCountsPerClass_(std::move(recordingFileSampleCountsPerClass)),
      classNames_(std::move(classNames)),
      featureNames_(std::move(featureNames)),
      sampleRate_(sampleRate),
      predictionWindowSize_(predictionWindowSize) {
  // Written as a negated comparison so that NaN is refused too; sampleRate_ <= 0 would let it
  // through.
  if (!(sampleRate_ > 0)) throw QuenfoldError::generic("Sampling rate needs to be a positive value.");
  if (predictionWindowSize_ <= 0) throw QuenfoldError::generic("Prediction window size needs to be a positive value.");
}

std::map<std::string, std::vector<double>> _ActivitySynopsis::recordingFileDurationsInSecondsPerClass() const {
  std::map<std::string, std::vector<double>> durations;
  for (const auto& [label, counts] : recordingFileSampleCountsPerClass_) {
    auto& seconds = durations[label];
    // At a rate of 50, a recording of 200 samples lasts 4.0 seconds. The order of the recordings
    // is kept.
    for (const std::int64_t count : counts) seconds.push_back(static_cast<double>(count) / sampleRate_);
  }
  return durations;
}

double _ActivitySynopsis::predictionWindowDurationInSeconds() const {
  return static_cast<double>(predictionWindowSize_) / sampleRate_;
}

std::map<std::string, std::int64_t> _ActivitySynopsis::recordingFileCountPerClass() const {
  std::map<std::string, std::int64_t> counts;
  for (const auto& [label, files] : recordingFileURLsPerClass_) counts[label] = static_cast<std::int64_t>(files.size());
  return counts;
}

std::map<std::string, std::int64_t> _ActivitySynopsis::sampleCountPerClass() const {
  std::map<std::string, std::int64_t> counts;
  // The initial value fixes the type of the sum, so a plain 0 would add up in int. A class without
  // recordings gets 0.
  for (const auto& [label, each] : recordingFileSampleCountsPerClass_)
    counts[label] = std::accumulate(each.begin(), each.end(), std::int64_t{0});
  return counts;
}

std::map<std::string, double> _ActivitySynopsis::durationsInSecondsPerClass() const {
  std::map<std::string, double> durations;
  for (const auto& [label, count] : sampleCountPerClass()) durations[label] = static_cast<double>(count) / sampleRate_;
  return durations;
}

std::map<std::string, std::int64_t> _ActivitySynopsis::predictionWindowCountPerClass() const {
  std::map<std::string, std::int64_t> windows;
  // Whole windows only, taken from the class total: 250 samples with a window of 100 give 2, and
  // the remaining 50 are not counted.
  for (const auto& [label, count] : sampleCountPerClass()) windows[label] = count / predictionWindowSize_;
  return windows;
}

}  // namespace quenfold
