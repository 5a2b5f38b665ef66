/*
 * Checks a table whose rows each hold whole sequences of samples, and flattens it to one row per
 * sample with a label and a session number beside the features. A first pass over the input rows
 * compares sequence lengths, numbers the sessions and records where each row's samples will start.
 * Only then are the columns unrolled, each on its own, and laid side by side; the equal lengths
 * found in the first pass are what keeps them aligned. The recorded starts also let an error about
 * a flat position be reported by input row.
 */
#include "Models/Tasks/ActivityClassification/SessionConversion.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include <Inferra/Activity/WindowFeatures.hpp>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Utilities/_TablePrinter.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/Tasks/ActivityClassification/SensorColumns.hpp"

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

std::string onRow(std::int64_t row) { return " on row " + std::to_string(row) + " of input data table."; }

/// Refuses features that the per-sample table could not hold side by side with the labels and sessions.
void requireSeparateColumns(const std::vector<std::string>& features) {
  // The result is keyed by column name and adds two columns of its own, so a feature may neither
  // share their names nor appear twice.
  std::set<std::string> seen;
  for (const std::string& name : features) {
    if (name == defaultActivityLabelColumnName || name == defaultActivitySessionIdColumnName)
      throw QuenfoldError::generic("Feature column '" + name + "' would clash with the column '" + name +
                                   "' of the samples; rename it.");
    if (!seen.insert(name).second) throw QuenfoldError::generic("Feature column '" + name + "' is named twice.");
  }
}

/// The row of the first sample of `table`'s column `feature`, of its rows `rows`, that is not a double.
std::int64_t rowOfOddSample(const VxDataTable& table, const std::string& feature) {
  const VxUntypedColumn column = table[feature];
  // A cell without a sequence is read as an empty one, so it is passed over here instead of being
  // reported as the odd row.
  for (std::int64_t row = 0; row < column.count(); ++row)
    for (const VxDataValue& sample : column[row].sequenceValue().value_or(VxDataValue::SequenceType()))
      if (sample.type() != ValueType::double_) return row;
  // Reached when no sample of another type was found; the message then points at the first row.
  return 0;
}

/// Refuses the unrolled `samples` of `table`'s column `feature` unless all are doubles.
void requireDoubles(const VxUntypedColumn& samples, const VxDataTable& table, const std::string& feature) {
  // The unrolled column has a single type, so one comparison settles it. The slow search for the
  // row runs just for the message.
  if (samples.isValid() && samples.type() == ValueType::double_) return;
  throw QuenfoldError::type("Feature column " + feature + " holds a sample that is not a double" +
                            onRow(rowOfOddSample(table, feature)));
}

/// Refuses the unrolled `samples` of `feature` unless all are `isDescribable`: no statistic of a window could hold
/// another. `firstSamples` holds the position in `samples` of the first sample of each input row.
void requireDescribable(const VxUntypedColumn& samples, const std::string& feature,
                        const std::vector<std::int64_t>& firstSamples) {
  if (allDescribable(samples)) return;
  const std::vector<double> values = VxDataColumn<double>::from(samples).toArray();
  const auto odd = std::ranges::find_if(values, [](double sample) { return !isDescribable(sample); });
  // The quick test also fails when in-range samples add up to an overflowing sum; no odd sample is
  // found then and the column is accepted.
  if (odd == values.end()) return;
  const std::int64_t position = odd - values.begin();
  // Finds the last start that is not beyond the position. With starts 0, 3, 5 and position 4,
  // `upper_bound` stops at the 5, index 2, so the row is 1 and the place within it is 4 - 3 = 1.
  // The starts rise strictly, since the caller refuses rows without samples.
  const auto row = std::ranges::upper_bound(firstSamples, position) - firstSamples.begin() - 1;
  const std::string place = ", " + forms::doubleText(*odd) + ", at position " +
                            std::to_string(position - firstSamples[static_cast<std::size_t>(row)]) + " on row " +
                            std::to_string(row) + " of input data table";
  if (!std::isfinite(*odd))
    throw QuenfoldError::type("Feature column " + feature + " holds a sample that is not a finite number" + place +
                              ".");
  throw QuenfoldError::type("Feature column " + feature + " holds a sample" + place + ", which " +
                            inferra::WindowFeatures::tooLargeEnding());
}

/// The samples of `feature`, one a row, which must all be doubles that are `isDescribable`.
VxUntypedColumn samplesOf(const VxDataTable& table, const std::string& feature,
                          const std::vector<std::int64_t>& firstSamples) {
  // The table is narrowed to this one column first, so that the unrolling does not copy the others
  // along.
  const VxUntypedColumn samples = table[{feature}].expand(feature, feature)[feature];
  // The type comes first: the next check reads the cells as doubles.
  requireDoubles(samples, table, feature);
  requireDescribable(samples, feature, firstSamples);
  return samples;
}

}  // namespace

VxDataTable validateAndConvertRawDataToInternalData(const VxDataTable& table,
                                                    const std::vector<std::string>& featureColumns,
                                                    const std::string& labelColumn,
                                                    const std::string& recordingFileColumn) {
  std::vector<std::string> required = featureColumns;
  required.push_back(labelColumn);
  required.push_back(recordingFileColumn);
  _ValidationUtilities::validateTableFormat(table, "Sensor data", required);
  _ValidationUtilities::validateTableTypes(table, featureColumns, ValueType::sequence);
  _ValidationUtilities::validateTableTypes(table, {labelColumn, recordingFileColumn}, ValueType::string);
  // Must stand before `front()` below, which needs at least one feature.
  if (featureColumns.empty()) throw QuenfoldError::generic("Please specify at least one feature to train a model.");
  requireSeparateColumns(featureColumns);

  const std::int64_t rowCount = table.size().rows;
  const std::string& first = featureColumns.front();
  std::vector<VxUntypedColumn> features;
  for (const std::string& name : featureColumns) features.push_back(table[name]);
  const VxUntypedColumn labels = table[labelColumn];
  const VxUntypedColumn recordings = table[recordingFileColumn];

  // Starting from the first row's own recording keeps that row in session 0; starting from nothing
  // would count it as a change and begin at 1.
  std::optional<std::string> previous = recordings[0].stringValue();
  std::int64_t session = 0;
  // These three run in parallel, one entry for each input row, and are filled at the end of a pass
  // through the loop, after the row has met its checks.
  std::vector<std::string> labelOfRow;
  std::vector<std::int64_t> sessionOfRow;
  std::vector<std::int64_t> firstSamples;
  std::int64_t sampleCount = 0;
  _TablePrinter progress(rowCount, activityProgressSubsystem);
  progress.beginTable();
  for (std::int64_t row = 0; row < rowCount; ++row) {
    // The first feature sets the length that the others must match, so it alone is tested for
    // being empty: an empty sequence elsewhere then fails the comparison of counts.
    const std::optional<VxDataValue::SequenceType> reference = features.front()[row].sequenceValue();
    if (!reference || reference->count() == 0)
      throw QuenfoldError::type("Feature column " + first + " is empty" + onRow(row));
    for (std::size_t f = 1; f < features.size(); ++f) {
      const std::optional<VxDataValue::SequenceType> samples = features[f][row].sequenceValue();
      if (!samples)
        throw QuenfoldError::type("Feature column " + featureColumns[f] + " holds no sequence of samples" + onRow(row));
      // Columns are unrolled separately later, so a row of 3 samples in one and 2 in another would
      // shift all samples after it against their labels.
      if (samples->count() != reference->count())
        throw QuenfoldError::type("Feature sample counts are different betweeen " + featureColumns[f] + " and " +
                                  first + onRow(row));
    }
    const std::optional<std::string> label = labels[row].stringValue();
    if (!label) throw QuenfoldError::type("Label does not exist" + onRow(row));
    const std::optional<std::string> recording = recordings[row].stringValue();
    if (!recording) throw QuenfoldError::type("File name does not exist" + onRow(row));
    // Only the row before is compared, so recordings a, a, b, a give sessions 0, 0, 1, 2: a
    // recording that returns later starts a new session. Rows of one recording must therefore be
    // adjacent to share one.
    if (!previous || *recording != *previous) {
      ++session;
      previous = recording;
    }
    labelOfRow.push_back(*label);
    sessionOfRow.push_back(session);
    // Stored before the count grows, so it is the position of this row's first sample: rows of 3,
    // 2 and 4 samples give 0, 3 and 5.
    firstSamples.push_back(sampleCount);
    sampleCount += reference->count();
    progress.printRow(row);
    _print("Extracting features for File " + std::to_string(row) + " of " + std::to_string(rowCount));
  }

  // The first feature carries the labels and sessions along as it is unrolled; the others are unrolled alone.
  VxDataTable carrier = table[{first}];
  // Holds one label per input row; unrolling repeats it for each sample, so a row labelled "walk"
  // with 3 samples becomes three rows of "walk". The session numbers spread in the same way.
  carrier.addColumn(VxUntypedColumn(labelOfRow), defaultActivityLabelColumnName);
  carrier.addColumn(VxUntypedColumn(sessionOfRow), defaultActivitySessionIdColumnName);
  const VxDataTable unrolled = carrier.expand(first, first);
  const VxUntypedColumn samplesOfFirst = unrolled[first];
  // Checked here because the first feature does not pass through `samplesOf`, which makes the same
  // two checks, in the same order, for the others.
  requireDoubles(samplesOfFirst, table, first);
  requireDescribable(samplesOfFirst, first, firstSamples);

  VxDataTable result;
  result.addColumn(samplesOfFirst, first);
  for (std::size_t f = 1; f < featureColumns.size(); ++f)
    result.addColumn(samplesOf(table, featureColumns[f], firstSamples), featureColumns[f]);
  result.addColumn(unrolled[defaultActivityLabelColumnName], defaultActivityLabelColumnName);
  result.addColumn(unrolled[defaultActivitySessionIdColumnName], defaultActivitySessionIdColumnName);
  progress.endTable();
  // A failure while the columns were put together is kept in the table, so one look at the end
  // covers all of the additions; its reason is passed on as a generic error.
  if (!result.isValid()) throw QuenfoldError::generic(result.error()->reason());
  return result;
}

}  // namespace quenfold
