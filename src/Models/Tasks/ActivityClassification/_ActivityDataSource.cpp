/*
 * Turns a folder of activity recordings into a table whose feature cells are sequences of samples,
 * and builds two results on it. The table itself comes from _SensorUtilities. One path groups it
 * by label and then by recording to fill an _ActivitySynopsis; the other assigns whole recordings
 * to partitions and returns the table with a "partition" column added. Both read the recordings
 * from disk again on each call, as nothing is kept between calls.
 */
#include <map>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_ActivityDataSource.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_SensorUtilities.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"

namespace quenfold {
namespace {

/// The distinct cells of a column as texts, in the order of the core's duplicate removal; a missing one is empty.
std::vector<std::string> distinctTexts(const VxUntypedColumn& column) {
  std::vector<std::string> texts;
  for (const VxDataValue& cell : column.dropDuplicates()) texts.push_back(cell.stringValue().value_or(""));
  return texts;
}

/// The samples in the rows of `table`, counted in its column `feature`.
std::int64_t sampleCount(const VxDataTable& table, const std::string& feature) {
  // Cells that hold no sequence add nothing. One feature is enough, because counting a second one
  // would count the same samples again: a row with 200 samples in x and 200 in y stands for 200,
  // not 400.
  std::int64_t count = 0;
  for (const VxDataValue& cell : table[feature])
    if (const auto samples = cell.sequenceValue()) count += samples->count();
  return count;
}

}  // namespace

VxDataTable _ActivityDataSource::labeledSensorData(const std::vector<std::string>& featureColumns,
                                                   const std::optional<std::string>& labelColumn,
                                                   const std::optional<std::string>& recordingFileColumn) const {
  return _SensorUtilities::getSensorDataWithLabels(*this, featureColumns, labelColumn, recordingFileColumn);
}

_ActivitySynopsis _ActivityDataSource::inspect(const std::vector<std::string>& featureColumns,
                                               std::int64_t predictionWindowSize, double sampleRate) const {
  if (featureColumns.empty())
    throw QuenfoldError::generic("Feature column names used in the input files need to be specified.");
  if (layout() == Layout::directoryWithDataAndAnnotation)
    throw QuenfoldError::generic(
        "Directory with data and annotation data source pre-train analysis is not currently support.");
  // With no column names passed on, the table uses the default label and file columns, which are
  // the names looked up below.
  const VxDataTable table = _SensorUtilities::getSensorDataWithLabels(*this, featureColumns);

  std::vector<URL> rawFiles;
  for (const URL& folder : _FileUtilities::getReadableSubdirectoriesOfDirectory(folder_))
    for (const URL& entry : _FileUtilities::getNonHiddenFilesInDirectory(folder)) rawFiles.push_back(entry);

  const VxUntypedColumn labels = table[defaultActivityLabelColumnName];
  const std::vector<std::string> classNames = distinctTexts(labels);
  std::map<std::string, std::vector<URL>> recordings;
  std::map<std::string, std::vector<std::int64_t>> sampleCounts;
  for (const std::string& label : classNames) {
    const VxDataTable ofClass = table[labels == VxDataValue(label)];
    auto& files = recordings[label];
    auto& counts = sampleCounts[label];
    // The names are taken from this class's rows only, so a recording is listed under a class just
    // when it has a row there. Its file and its count are pushed together, which keeps the two
    // lists parallel by position.
    for (const std::string& name : distinctTexts(ofClass[defaultActivityFileColumnName])) {
      files.push_back(URL::fromStringOrPath(name));
      counts.push_back(
          sampleCount(ofClass[ofClass[defaultActivityFileColumnName] == VxDataValue(name)], featureColumns.front()));
    }
  }
  // The synopsis constructor refuses a sample rate or window size that is not positive, so such a
  // value is reported only after the recordings have been read.
  return {std::move(rawFiles), std::move(recordings), std::move(sampleCounts), classNames, featureColumns,
          sampleRate,          predictionWindowSize};
}

// Splits by recording rather than by row, so that all rows of one recording share a partition. It
// builds a summary table with one row per recording, splits that, and copies each recording's part
// back to its rows.
VxDataTable _ActivityDataSource::stratifiedSplit(const std::vector<double>& proportions, std::int64_t seed,
                                                 const std::vector<std::string>& featureColumns,
                                                 const std::string& labelColumn,
                                                 const std::string& recordingFileColumn) const {
  VxDataTable table = labeledSensorData(featureColumns, labelColumn, recordingFileColumn);
  if (!hasColumn(table, recordingFileColumn)) throw QuenfoldError::generic("Invalid recordingFileColumn.");
  if (!hasColumn(table, labelColumn)) throw QuenfoldError::generic("Invalid labelColumn.");

  const VxUntypedColumn recordingCells = table[recordingFileColumn];
  std::vector<VxDataValue> recordings;
  std::map<std::string, std::size_t> numberOf;
  for (const VxDataValue& cell : recordingCells.dropDuplicates()) {
    numberOf.emplace(cell.description(), recordings.size());
    recordings.push_back(cell);
  }
  // Both lists are indexed by recording number. If rows 0 and 2 come from recording A and row 1
  // from B, indices becomes {{0, 2}, {1}}.
  std::vector<std::vector<std::int64_t>> indices(recordings.size());
  std::vector<std::vector<std::string>> labelLists(recordings.size());
  const VxUntypedColumn labels = table[labelColumn];
  for (std::int64_t row = 0; row < table.size().rows; ++row) {
    const std::size_t number = numberOf.at(recordingCells[row].description());
    indices[number].push_back(row);
    labelLists[number].push_back(labels[row].stringValue().value_or(""));
  }

  VxDataTable summary;
  summary.addColumn(VxUntypedColumn(indices), "indices");
  summary.addColumn(VxUntypedColumn(labelLists), "label");
  summary.addColumn(VxUntypedColumn(recordings), "recordingFile");
  if (!summary.isValid()) throw *summary.error();
  _RandomUtilities::SeededRandomNumberGenerator generator(seed);
  const VxDataTable parts = summary.stratifiedSplit(proportions, "label", generator);
  if (!parts.isValid()) throw *parts.error();

  // Row numbers lead back from the summary to the table: with A in part 1 and B in part 0, the
  // rows above get {1, 0, 1}. This relies on the split keeping the summary's row order, since a
  // recording's number is used as its row in parts.
  std::vector<std::int64_t> partition(static_cast<std::size_t>(table.size().rows));
  const VxUntypedColumn partOfRecording = parts["partition"];
  for (std::size_t number = 0; number < recordings.size(); ++number)
    for (const std::int64_t row : indices[number])
      partition[static_cast<std::size_t>(row)] =
          partOfRecording[static_cast<std::int64_t>(number)].intValue().value_or(0);
  table.addColumn(VxUntypedColumn(partition), "partition");
  return table;
}

}  // namespace quenfold
