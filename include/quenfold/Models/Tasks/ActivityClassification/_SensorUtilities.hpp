#pragma once

#include <optional>
#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_ActivityDataSource.hpp>

namespace quenfold {

/// Reads activity recordings.
struct _SensorUtilities {
  /// A row for each recording of labelled folders, or for each annotated segment that overlaps its recording's time
  /// stamps and holds a sample; a segment wholly outside them is left out with a notice on standard output, which names
  /// the recording, the label and the times. Each feature column holds the samples of the row as a sequence of doubles,
  /// in file order: whole numbers are converted, and a missing sample is 0. Then come the recording, as its URL for
  /// labelled folders and as the annotation names it otherwise, and the label; an annotated segment also has its start
  /// and end time, under the annotation's names.
  ///
  /// Labelled folders name their columns `labelColumn` and `recordingFileColumn`, by default "label" and
  /// "recordingFile"; the annotated layout needs both, as the annotation file names them. No segment at all gives an
  /// empty table.
  ///
  /// Throws `QuenfoldError` for no features, a label folder without recordings, a feature column that a recording
  /// lacks, holds text or is named twice, an annotation that names a recording outside the folder, a recording whose
  /// time stamps are not finite numbers, lack the first or last, or fall, and what the annotation checks throw; and
  /// what reading a file throws. Nothing is returned then.
  [[nodiscard]] static VxDataTable getSensorDataWithLabels(
      const _ActivityDataSource& source, const std::vector<std::string>& featureColumns,
      const std::optional<std::string>& labelColumn = std::nullopt,
      const std::optional<std::string>& recordingFileColumn = std::nullopt);
};

}  // namespace quenfold
