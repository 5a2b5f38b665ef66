#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_ActivitySynopsis.hpp>

namespace quenfold {

/// `VxActivityClassifier::DataSource`: CSV recordings of sensors, one sample a line and one channel a column. It is
/// read afresh each time it is used.
class _ActivityDataSource {
 public:
  using Synopsis = _ActivitySynopsis;  ///< What `inspect` gives.

  /// How the recordings are labelled.
  enum class Layout {
    labeledDirectories,             ///< A subfolder for each label, each recording wholly of that label.
    directoryWithDataAndAnnotation  ///< A file in the folder names the segments of each recording and their labels.
  };

  /// A folder with a subfolder of recordings for each label. Without subfolders, the folder is the only label.
  [[nodiscard]] static _ActivityDataSource labeledDirectories(URL folder) {
    return {std::move(folder), {}, {}, {}, {}};
  }
  /// A folder of recordings, each with a column of time stamps, and the file `annotationFileName` in it, which names
  /// for each segment its recording, its label, and the times of its start and end, both included.
  [[nodiscard]] static _ActivityDataSource directoryWithDataAndAnnotation(URL folder, std::string annotationFileName,
                                                                          std::string timeStampColumn,
                                                                          std::string labelStartTimeColumn,
                                                                          std::string labelEndTimeColumn) {
    return {std::move(folder), std::move(annotationFileName), std::move(timeStampColumn),
            std::move(labelStartTimeColumn), std::move(labelEndTimeColumn)};
  }

  /// Which of the two kinds of folder this is.
  [[nodiscard]] Layout layout() const {
    return annotationFileName_ ? Layout::directoryWithDataAndAnnotation : Layout::labeledDirectories;
  }
  /// The folder of the recordings.
  [[nodiscard]] const URL& folder() const { return folder_; }
  /// @name The names that the annotated layout is given; empty for labelled folders
  /// @{

  /// The name of the annotation file and of its columns, as given; empty for labelled folders.
  [[nodiscard]] std::string annotationFileName() const { return annotationFileName_.value_or(""); }
  [[nodiscard]] const std::string& timeStampColumn() const { return timeStampColumn_; }
  [[nodiscard]] const std::string& labelStartTimeColumn() const { return labelStartTimeColumn_; }
  [[nodiscard]] const std::string& labelEndTimeColumn() const { return labelEndTimeColumn_; }
  /// @}

  /// A row for each recording or segment, as `_SensorUtilities::getSensorDataWithLabels` makes it.
  [[nodiscard]] VxDataTable labeledSensorData(
      const std::vector<std::string>& featureColumns, const std::optional<std::string>& labelColumn = std::nullopt,
      const std::optional<std::string>& recordingFileColumn = std::nullopt) const;

  /// What the labelled folders hold: classes, recordings, samples and windows. Throws `QuenfoldError::generic` for no
  /// features or an annotated source before reading anything, and for a sample rate or window size that is not above
  /// zero after reading; and what reading throws.
  [[nodiscard]] Synopsis inspect(const std::vector<std::string>& featureColumns, std::int64_t predictionWindowSize,
                                 double sampleRate) const;

  /// The rows of `labeledSensorData`, with an integer column "partition" that numbers each row's part from 0. Each
  /// recording goes wholly into one part, and the recordings whose rows have the same labels in the same order are
  /// spread over the parts by `proportions`, as in ProportionalSplit.hpp. The same seed gives the same parts. Throws
  /// `QuenfoldError::generic` for a column that the rows lack, bad proportions or a negative seed, and what reading
  /// throws.
  [[nodiscard]] VxDataTable stratifiedSplit(const std::vector<double>& proportions, std::int64_t seed,
                                            const std::vector<std::string>& featureColumns,
                                            const std::string& labelColumn,
                                            const std::string& recordingFileColumn) const;
  /// The same, seeded by the clock.
  [[nodiscard]] VxDataTable stratifiedSplit(const std::vector<double>& proportions,
                                            const std::vector<std::string>& featureColumns,
                                            const std::string& labelColumn,
                                            const std::string& recordingFileColumn) const {
    return stratifiedSplit(proportions, timestampSeed(), featureColumns, labelColumn, recordingFileColumn);
  }

 private:
  _ActivityDataSource(URL folder, std::optional<std::string> annotationFileName, std::string timeStampColumn,
                      std::string labelStartTimeColumn, std::string labelEndTimeColumn)
      : folder_(std::move(folder)),
        annotationFileName_(std::move(annotationFileName)),
        timeStampColumn_(std::move(timeStampColumn)),
        labelStartTimeColumn_(std::move(labelStartTimeColumn)),
        labelEndTimeColumn_(std::move(labelEndTimeColumn)) {}

  URL folder_;
  std::optional<std::string> annotationFileName_;
  std::string timeStampColumn_;
  std::string labelStartTimeColumn_;
  std::string labelEndTimeColumn_;
};

}  // namespace quenfold
