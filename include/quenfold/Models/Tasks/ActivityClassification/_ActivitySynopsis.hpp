#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <Kembrik/URL.hpp>

namespace quenfold {

/// `VxActivityClassifier::DataSource::Synopsis`: what a folder of labelled recordings holds. An immutable value; the
/// figures by class are worked out from the stored counts each time they are asked for.
class _ActivitySynopsis {
 public:
  /// Keeps everything as given; the maps are not compared with each other or with `classNames`. Throws
  /// `QuenfoldError::generic` unless `sampleRate`, then `predictionWindowSize`, is above zero.
  _ActivitySynopsis(std::vector<URL> rawFileURLs, std::map<std::string, std::vector<URL>> recordingFileURLsPerClass,
                    std::map<std::string, std::vector<std::int64_t>> recordingFileSampleCountsPerClass,
                    std::vector<std::string> classNames, std::vector<std::string> featureNames, double sampleRate,
                    std::int64_t predictionWindowSize);

  /// @name As stored
  /// @{

  /// Every entry of the label folders that is not hidden, recordings or not.
  [[nodiscard]] const std::vector<URL>& rawFileURLs() const { return rawFileURLs_; }
  /// The recordings of each class.
  [[nodiscard]] const std::map<std::string, std::vector<URL>>& recordingFileURLsPerClass() const {
    return recordingFileURLsPerClass_;
  }
  /// The samples of each of those recordings, in the same order.
  [[nodiscard]] const std::map<std::string, std::vector<std::int64_t>>& recordingFileSampleCountsPerClass() const {
    return recordingFileSampleCountsPerClass_;
  }
  /// The labels, in the order in which the recordings first show them.
  [[nodiscard]] const std::vector<std::string>& classNames() const { return classNames_; }
  /// The feature columns that were read.
  [[nodiscard]] const std::vector<std::string>& featureNames() const { return featureNames_; }
  /// Samples a second.
  [[nodiscard]] double sampleRate() const { return sampleRate_; }
  /// Samples a window.
  [[nodiscard]] std::int64_t predictionWindowSize() const { return predictionWindowSize_; }
  /// @}

  /// @name Worked out
  /// @{

  /// How long each recording lasts, in seconds.
  [[nodiscard]] std::map<std::string, std::vector<double>> recordingFileDurationsInSecondsPerClass() const;
  /// How long a window lasts, in seconds.
  [[nodiscard]] double predictionWindowDurationInSeconds() const;
  /// The recordings of each class.
  [[nodiscard]] std::map<std::string, std::int64_t> recordingFileCountPerClass() const;
  /// All samples of each class.
  [[nodiscard]] std::map<std::string, std::int64_t> sampleCountPerClass() const;
  /// How long all recordings of each class last together, in seconds.
  [[nodiscard]] std::map<std::string, double> durationsInSecondsPerClass() const;
  /// Whole windows in all samples of each class together, not recording by recording.
  [[nodiscard]] std::map<std::string, std::int64_t> predictionWindowCountPerClass() const;
  /// @}

 private:
  std::vector<URL> rawFileURLs_;
  std::map<std::string, std::vector<URL>> recordingFileURLsPerClass_;
  std::map<std::string, std::vector<std::int64_t>> recordingFileSampleCountsPerClass_;
  std::vector<std::string> classNames_;
  std::vector<std::string> featureNames_;
  double sampleRate_;
  std::int64_t predictionWindowSize_;
};

}  // namespace quenfold
