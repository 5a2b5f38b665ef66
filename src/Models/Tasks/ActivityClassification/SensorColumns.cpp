/*
 * Turns the feature columns of a sensor recording into plain doubles, then packs such columns into
 * a single row of sequences. `samplesOf` converts and fills each column before testing it, and
 * `sequencesOf` expects a table that holds those features under the same names. The tests go from
 * cheap to costly: whole-column sums and extremes first, a read of the cells when those fail.
 */
#include "Models/Tasks/ActivityClassification/SensorColumns.hpp"

#include <algorithm>
#include <cmath>

#include <Inferra/Activity/WindowFeatures.hpp>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Utilities/TextForms.hpp>

#include "Models/ColumnChoice.hpp"

namespace quenfold {
namespace {

/// Refuses a sample of `column`, all doubles, that is not a finite number or is beyond `WindowFeatures::largestSample`:
/// no statistic of a window could hold it.
void requireDescribable(const VxUntypedColumn& column, const std::string& name, const std::string& file) {
  if (allDescribable(column)) return;
  const std::vector<double> samples = VxDataColumn<double>::from(column).toArray();
  const auto odd = std::ranges::find_if(samples, [](double sample) { return !isDescribable(sample); });
  // A sum that overflows fails the quick test even if each sample is in range; the scan then finds
  // nothing odd and the column is accepted.
  if (odd == samples.end()) return;
  const std::string sample = "The sample in row " + std::to_string(odd - samples.begin()) + " of column '" + name +
                             "' of '" + file + "', " + forms::doubleText(*odd) + ", ";
  if (!std::isfinite(*odd)) throw QuenfoldError::type(sample + "is not a finite number.");
  throw QuenfoldError::type(sample + inferra::WindowFeatures::tooLargeEnding());
}

}  // namespace

bool allFinite(const VxUntypedColumn& doubles) {
  if (doubles.dropMissing().count() != doubles.count()) return false;
  const std::optional<double> total = VxDataColumn<double>::from(doubles).sum();
  // A column without a total has no term to refuse, so it counts as finite.
  return !total || std::isfinite(*total);
}

// NaN compares false with every number, so it is refused here without a test of its own.
bool isDescribable(double sample) { return std::abs(sample) <= inferra::WindowFeatures::largestSample; }

bool allDescribable(const VxUntypedColumn& doubles) {
  if (!allFinite(doubles)) return false;
  const VxDataColumn<double> samples = VxDataColumn<double>::from(doubles);
  const std::optional<double> least = samples.min();
  const std::optional<double> greatest = samples.max();
  // Every other cell lies between the two extremes, so testing these covers the column. With no
  // least cell there is nothing to refuse.
  return !least || (isDescribable(*least) && isDescribable(*greatest));
}

VxDataTable samplesOf(const VxDataTable& recording, const std::vector<std::string>& features, const std::string& file) {
  using ValueType = VxDataValue::ValueType;
  VxDataTable samples;
  for (const std::string& name : features) {
    const VxUntypedColumn column = recording[name];
    const ValueType type = column.type();
    // The type matters once there are rows: a recording without any is let through whatever its
    // columns claim to hold.
    if (type != ValueType::double_ && type != ValueType::int_ && recording.size().rows > 0)
      throw QuenfoldError::type("Feature column '" + name + "' in file '" + file + "' holds " + description(type) +
                                " cells, not numbers.");
    // Filling must come before the check below, because `allFinite` refuses a column with a
    // missing cell.
    const VxUntypedColumn doubles =
        (type == ValueType::double_ ? column : VxUntypedColumn::doubles(column)).fillMissing(VxDataValue(0.0));
    requireDescribable(doubles, name, file);
    samples.addColumn(doubles, name);
  }
  if (!samples.isValid()) throw *samples.error();
  return samples;
}

VxDataTable sequencesOf(const VxDataTable& samples, const std::vector<std::string>& features) {
  VxDataTable row;
  // Grouping no rows would give no group, so the one row of empty sequences is built by hand.
  if (samples.size().rows == 0) {
    for (const std::string& name : features)
      row.addColumn(VxUntypedColumn::repeating(VxDataValue::SequenceType(), 1), name);
    return row;
  }
  // The key must not collide with a feature: if "row" and "row_" are both taken, it becomes
  // "row__".
  std::string key = "row";
  while (hasColumn(samples, key)) key += "_";
  VxDataTable keyed = samples;
  // The same 0 in each row puts all of them into one group, hence one row of output.
  keyed.addColumn(VxUntypedColumn::repeating(VxDataValue(std::int64_t{0}), samples.size().rows), key);
  std::vector<VxDataTable::Aggregator> merges;
  for (const std::string& name : features)
    merges.push_back({{VxDataTable::Aggregator::Operations::sequenceMerge()}, name});
  const VxDataTable grouped = keyed.group(key, merges);
  // The merged column of "x" comes back as "xSequenceMerge"; it is stored under "x" again, in the
  // order of `features`.
  for (const std::string& name : features) row.addColumn(grouped[name + "SequenceMerge"], name);
  if (!row.isValid()) throw *row.error();
  return row;
}

}  // namespace quenfold
