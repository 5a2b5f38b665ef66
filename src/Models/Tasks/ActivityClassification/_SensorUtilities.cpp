/*
 * Reads activity recordings into one table with a sequence of samples per feature, a recording
 * name and a label in each row. The layout of the source decides the path. Labeled directories
 * give one row per file, with the folder's name as label; an annotation file gives one row per
 * labeled time segment, cut out of the recording by its time stamps. In both paths the columns and
 * times are checked before samples are gathered, and bad input ends in a thrown QuenfoldError.
 * Segments that select no samples are instead reported by a printed message and left out.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <Kembrik/Log.hpp>
#include <Tolvane/UniformTypes.hpp>

#include <quenfold/Models/Tasks/ActivityClassification/_SensorUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"
#include "Models/Tasks/ActivityClassification/SensorColumns.hpp"

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

// Logs the reason before throwing it. Being marked as never returning, it lets callers use an
// optional right after the check that refuses its absence.
[[noreturn]] void logAndThrow(const std::string& reason) {
  log(reason, KBLogType::error);
  throw QuenfoldError::generic(reason);
}

/// Refuses a name of the same feature twice.
void requireDistinct(const std::vector<std::string>& features, const std::string& recording) {
  std::set<std::string> seen;
  for (const std::string& name : features)
    if (!seen.insert(name).second)
      throw QuenfoldError::generic("Feature column '" + name + "' already present in '" + recording + "'.");
}

/// Refuses, feature by feature, one that the recording lacks or that comes twice.
void requireFeatures(const VxDataTable& recording, const std::vector<std::string>& features, const std::string& name) {
  for (std::size_t position = 0; position < features.size(); ++position) {
    if (!hasColumn(recording, features[position]))
      throw QuenfoldError::generic("Feature column '" + features[position] + "' not present in file '" + name + "'.");
    // Checks only the names up to this position, so the first problem in list order is the one
    // reported. For {x, x, y} with y absent, the repeated x is named; for {y, x, x} it is the
    // absent y.
    requireDistinct({features.begin(), features.begin() + static_cast<std::ptrdiff_t>(position) + 1}, name);
  }
}

/// Adds `rows` at the end of `table`, which takes their columns while it has no rows.
void appendRows(VxDataTable& table, const VxDataTable& rows) {
  if (table.size().rows == 0)
    table = rows;
  else
    table.append(rows);
}

// Makes one row for each text file of each label folder. The sample sequences come first, then the
// file's full URL text and the label are added as single-cell columns to match that one row.
VxDataTable labeledDirectoriesData(const _ActivityDataSource& source, const std::vector<std::string>& features,
                                   const std::string& labelColumn, const std::string& recordingFileColumn) {
  if (features.empty()) logAndThrow("Need to specify at least one feature to use.");
  std::vector<URL> folders = _FileUtilities::getReadableSubdirectoriesOfDirectory(source.folder());
  // A folder without subfolders counts as a single class, labeled with its own name.
  if (folders.empty()) folders.push_back(source.folder());

  // All folders are listed before the first recording is read, so a label without data is refused
  // before time goes into parsing files.
  std::vector<std::pair<std::string, std::vector<URL>>> recordingsOfLabel;
  for (const URL& folder : folders) {
    std::vector<URL> recordings = _FileUtilities::readableFiles(folder, kTYTypeText);
    const std::string label = folder.lastPathComponent();
    if (recordings.empty())
      logAndThrow("No training data found for label '" + label + "', remove the folder or add data.");
    recordingsOfLabel.emplace_back(label, std::move(recordings));
  }

  VxDataTable result;
  for (const auto& [label, recordings] : recordingsOfLabel) {
    for (const URL& file : recordings) {
      const std::string name = file.absoluteString();
      const VxDataTable recording(file);
      requireFeatures(recording, features, name);
      if (recording.size().rows == 0) throw QuenfoldError::generic("The recording '" + name + "' holds no samples.");

      VxDataTable row = sequencesOf(samplesOf(recording, features, name), features);
      row.addColumn(VxUntypedColumn::repeating(name, 1), recordingFileColumn);
      row.addColumn(VxUntypedColumn::repeating(label, 1), labelColumn);
      if (!row.isValid()) throw *row.error();
      appendRows(result, row);
    }
  }
  if (!result.isValid()) throw *result.error();
  return result;
}

/// An annotation's recording, which must lie in the folder: neither absolute nor leading up.
URL recordingIn(const URL& folder, const std::string& name) {
  // Only the text of the name is judged. "walk/1.csv" is accepted, while "walk/../1.csv" is
  // refused although it would end up inside the folder. An empty name is refused because it names
  // no file.
  const std::filesystem::path path(name);
  const bool leavesFolder = path.is_absolute() || name.empty() ||
                            std::ranges::any_of(path, [](const std::filesystem::path& part) { return part == ".."; });
  if (leavesFolder)
    throw QuenfoldError::generic("The annotation names the recording '" + name + "', which is not a file inside '" +
                                 folder.path() + "'.");
  return folder.appendingPathComponent(name);
}

/// One kept row of the annotation file.
struct Segment {
  std::string recording;
  std::string label;
  double start;
  double end;
};

/// Refuses a time of `times`, the annotation's `column` as doubles, that is not finite: a segment from NaN would select
/// nothing and one to infinity would run to the recording's end, either unsaid.
void requireFiniteTimes(const VxUntypedColumn& times, const std::string& column, const std::string& file) {
  // The loop runs only to find the row for the message, counted from 0. A missing time is passed
  // over here; segmentsOf refuses a kept row that lacks one.
  if (allFinite(times)) return;
  for (std::int64_t row = 0; row < times.count(); ++row)
    if (const std::optional<double> time = times[row].doubleValue(); time && !std::isfinite(*time))
      throw QuenfoldError::type("The time in row " + std::to_string(row) + " of column '" + column + "' of '" + file +
                                "', " + forms::doubleText(*time) + ", is not a finite number.");
}

/// The times in `column` of the annotation called `file`, as doubles. Throws `QuenfoldError::type`, naming the column
/// and the row, for one that is not a number, such as a time written as minutes and seconds, and for one that is not
/// finite.
VxUntypedColumn timesOfAnnotation(const VxDataTable& annotation, const std::string& column, const std::string& file) {
  const VxUntypedColumn times = annotation[column];
  // The whole column is converted at once, and the cells are tried singly only after that fails,
  // to find the first one to blame.
  const VxUntypedColumn converted = VxUntypedColumn::doubles(times);
  if (converted.isValid()) {
    requireFiniteTimes(converted, column, file);
    return converted;
  }
  for (std::int64_t row = 0; row < times.count(); ++row) {
    const VxDataValue cell = times[row];
    // A one-cell column applies the same conversion rule as the whole column did, so a cell passes
    // here by the rule that judged the column.
    if (VxUntypedColumn::doubles(VxUntypedColumn{cell}).isValid()) continue;
    const std::optional<std::string> text = cell.stringValue();
    throw QuenfoldError::type("The time in row " + std::to_string(row) + " of column '" + column + "' of '" + file +
                              "'" + (text ? ", '" + *text + "'," : "") + " is not a number.");
  }
  // Reached when each cell converts by itself though the column did not; the column's own reason
  // is then all there is to report.
  throw QuenfoldError::type("The times in column '" + column + "' of '" + file +
                            "' are not all numbers: " + converted.error()->reason());
}

// Copies the annotation rows into plain structs, so that later steps can filter and sort them
// without going through table cells. The time columns must already be doubles. A missing label or
// time throws, while a missing recording name becomes empty text.
std::vector<Segment> segmentsOf(const VxDataTable& annotation, const std::string& recordingColumn,
                                const std::string& labelColumn, const std::string& startColumn,
                                const std::string& endColumn) {
  std::vector<Segment> segments;
  const VxUntypedColumn recordings = annotation[recordingColumn];
  const VxUntypedColumn labels = annotation[labelColumn];
  const VxUntypedColumn starts = annotation[startColumn];
  const VxUntypedColumn ends = annotation[endColumn];
  for (std::int64_t row = 0; row < annotation.size().rows; ++row) {
    const std::optional<std::string> label = labels[row].stringValue();
    const std::optional<double> start = starts[row].doubleValue();
    const std::optional<double> end = ends[row].doubleValue();
    if (!label || !start || !end)
      throw QuenfoldError::type("Row " + std::to_string(row) + " of the annotation file lacks its label or a time.");
    segments.push_back({recordings[row].stringValue().value_or(""), *label, *start, *end});
  }
  return segments;
}

/// The time stamps of `recording`, read from its `column` as doubles. Throws `QuenfoldError::type`, naming the file and
/// the row, for a time stamp that is not a number, a missing first or last one, one that is not finite, and one below
/// an earlier one: the recording's time range is that of its first and last rows, so it must be in order for its
/// segments to be found. Missing time stamps between them are kept; they select no sample.
VxUntypedColumn timesOf(const VxDataTable& recording, const std::string& column, const std::string& name) {
  // Needs at least one row, because the first cell's type decides whether a conversion is needed;
  // the caller refuses empty recordings beforehand.
  VxUntypedColumn times = recording[column];
  if (times[0].type() != ValueType::double_) times = VxUntypedColumn::doubles(times);
  if (!times.isValid())
    throw QuenfoldError::type("The time stamps in column '" + column + "' of '" + name +
                              "' are not all numbers: " + times.error()->reason());
  const std::vector<VxDataValue> cells = times.toArray();
  // Holds the last time stamp present and its row, so a gap does not hide a fall: 1.0, missing,
  // 0.5 is refused with row 0 named as the higher one. Equal neighbours are accepted.
  std::optional<std::pair<double, std::size_t>> latest;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    const std::optional<double> time = cells[row].doubleValue();
    // The caller dereferences the first and last time without a check, which this test makes
    // possible. In a recording of one row, that row is both.
    if (!time && (row == 0 || row + 1 == cells.size()))
      throw QuenfoldError::type("The time stamp in row " + std::to_string(row) + " of '" + name + "' is not a number.");
    if (!time) continue;
    if (!std::isfinite(*time))
      throw QuenfoldError::type("The time stamp in row " + std::to_string(row) + " of '" + name + "', " +
                                forms::doubleText(*time) + ", is not a finite number.");
    if (latest && *time < latest->first)
      throw QuenfoldError::type("The time stamp in row " + std::to_string(row) + " of '" + name + "', " +
                                forms::doubleText(*time) + ", is below the " + forms::doubleText(latest->first) +
                                " of row " + std::to_string(latest->second) +
                                "; the time stamps of a recording must not fall from row to row.");
    latest = {*time, row};
  }
  return times;
}

// Reads the annotation, keeps its usable segments, then opens each recording named there once and
// cuts out its segments. Unlike the directory layout it has no default column names, so both
// optional names must be given.
VxDataTable annotatedData(const _ActivityDataSource& source, const std::vector<std::string>& features,
                          const std::optional<std::string>& labelColumn,
                          const std::optional<std::string>& recordingFileColumn) {
  if (features.empty()) {
    constexpr const char* reason = "Need to specify at least one feature.";
    KBLog::default_().write(KBLogType::error, "%@\n", {reason});
    throw QuenfoldError::generic(reason);
  }
  if (!labelColumn) logAndThrow("Need to specify the label column name used in the annotation file.");
  if (!recordingFileColumn) logAndThrow("Need to specify the recording file column name used in the annotation file.");
  const std::string& startColumn = source.labelStartTimeColumn();
  const std::string& endColumn = source.labelEndTimeColumn();
  const std::string& timeColumn = source.timeStampColumn();
  // The set drops equal names, so fewer than four entries means that two roles share a column. The
  // result rows carry all four as separate columns and could not keep them apart.
  const std::set<std::string> names{*recordingFileColumn, *labelColumn, startColumn, endColumn};
  if (names.size() < 4)
    throw QuenfoldError::generic("The recording, label, start and end columns of the annotation need four names.");

  VxDataTable annotation(source.folder().appendingPathComponent(source.annotationFileName()));
  _ValidationUtilities::validateTableFormat(annotation, "Annotation",
                                            {*recordingFileColumn, *labelColumn, startColumn, endColumn});
  _ValidationUtilities::validateTableTypes(annotation, {*recordingFileColumn, *labelColumn}, ValueType::string);
  // Both time columns are replaced by doubles before the comparison below, which therefore goes by
  // numeric value, and segmentsOf can read them as doubles.
  annotation.setColumn(timesOfAnnotation(annotation, startColumn, source.annotationFileName()), startColumn);
  annotation.setColumn(timesOfAnnotation(annotation, endColumn, source.annotationFileName()), endColumn);
  // Keeps rows whose end lies strictly above their start, so a segment from 3.0 to 3.0 is dropped.
  // It is an error only when no row is left.
  annotation = annotation[annotation[endColumn] > annotation[startColumn]];
  if (!annotation.isValid() || annotation.size().rows == 0) {
    constexpr const char* reason =
        "Annotation data does not have valid time stamps, end time must be greater than start time";
    _print(reason);
    throw QuenfoldError::type(reason);
  }
  const std::vector<Segment> all = segmentsOf(annotation, *recordingFileColumn, *labelColumn, startColumn, endColumn);

  VxDataTable result;
  // Going by distinct names means a file is read once however many segments it has. Rows of the
  // result are therefore grouped by recording.
  for (const std::string& name : VxDataColumn<std::string>::from(annotation[*recordingFileColumn].dropDuplicates())) {
    _print("Extracting features from " + name);
    VxDataTable recording(recordingIn(source.folder(), name));
    _ValidationUtilities::validateTableFormat(recording, "Timestamp", {timeColumn});
    _ValidationUtilities::validateTableFormat(recording, "Feature", features);
    requireDistinct(features, name);
    const std::int64_t rows = recording.size().rows;
    // Must come before the time stamps are read, since timesOf and the two lookups after it access
    // the first row.
    if (rows == 0) throw QuenfoldError::generic("The recording '" + name + "' holds no samples.");
    const VxUntypedColumn times = timesOf(recording, timeColumn, name);
    const double first = *times[0].doubleValue();
    const double last = *times[rows - 1].doubleValue();

    // A segment keeps what it overlaps of its recording: labelling tools often end the last one at or past the end.
    std::vector<Segment> segments;
    // For time stamps from 0 to 10, a segment from 8 to 12 is kept and one from 11 to 15 is left
    // out. Touching is enough: 10 to 12 is kept for the sample at 10.
    for (const Segment& segment : all) {
      if (segment.recording != name) continue;
      if (segment.end >= first && segment.start <= last)
        segments.push_back(segment);
      else
        _print("The segment '" + segment.label + "' of '" + name + "', from " + forms::doubleText(segment.start) +
               " to " + forms::doubleText(segment.end) + ", lies wholly outside the recording's time stamps, " +
               forms::doubleText(first) + " to " + forms::doubleText(last) + "; it is left out.");
    }
    // Result rows follow the start times within a recording, and segments with equal starts stay
    // in annotation order.
    std::ranges::stable_sort(segments, {}, &Segment::start);

    // Taken from all rows of the recording, because the selection below pairs samples with time
    // stamps row by row.
    const VxDataTable samples = samplesOf(recording, features, name);
    for (const Segment& segment : segments) {
      // Both ends are included, so a sample at exactly 5.0 belongs to a segment from 0 to 5 and
      // also to one from 5 to 10.
      const VxDataTable selected = samples[times >= segment.start && times <= segment.end];
      // An overlapping segment can still fall between two samples: with time stamps 1.0 and 2.0,
      // one from 1.2 to 1.8 selects nothing.
      if (selected.size().rows == 0) {
        _print("No valid data found between annotation start time " + forms::doubleText(segment.start) +
               " and end time " + forms::doubleText(segment.end) + " ");
        continue;
      }
      VxDataTable row = sequencesOf(selected, features);
      row.addColumn(VxUntypedColumn::repeating(name, 1), *recordingFileColumn);
      row.addColumn(VxUntypedColumn::repeating(segment.label, 1), *labelColumn);
      row.addColumn(VxUntypedColumn::repeating(segment.start, 1), startColumn);
      row.addColumn(VxUntypedColumn::repeating(segment.end, 1), endColumn);
      if (!row.isValid()) throw *row.error();
      appendRows(result, row);
    }
  }
  if (!result.isValid()) throw *result.error();
  return result;
}

}  // namespace

// The annotation path receives the optional names as they are and refuses absent ones; the
// directory path replaces them with the defaults, as it creates those columns itself.
VxDataTable _SensorUtilities::getSensorDataWithLabels(const _ActivityDataSource& source,
                                                      const std::vector<std::string>& featureColumns,
                                                      const std::optional<std::string>& labelColumn,
                                                      const std::optional<std::string>& recordingFileColumn) {
  if (source.layout() == _ActivityDataSource::Layout::directoryWithDataAndAnnotation)
    return annotatedData(source, featureColumns, labelColumn, recordingFileColumn);
  return labeledDirectoriesData(source, featureColumns, labelColumn.value_or(defaultActivityLabelColumnName),
                                recordingFileColumn.value_or(defaultActivityFileColumnName));
}

}  // namespace quenfold
