#include "Models/Tasks/ActivityClassification/SensorColumns.hpp"

#include <algorithm>
#include <cmath>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Utilities/TextForms.hpp>

#include "Models/ColumnChoice.hpp"

namespace quenfold {
namespace {

/// Refuses a sample of `column`, all doubles, that is not a finite number: no statistic of a window could hold it.
void requireFinite(const VxUntypedColumn& column, const std::string& name, const std::string& file) {
  if (allFinite(column)) return;
  const std::vector<double> samples = VxDataColumn<double>::from(column).toArray();
  const auto odd = std::ranges::find_if(samples, [](double sample) { return !std::isfinite(sample); });
  if (odd != samples.end())
    throw QuenfoldError::type("The sample in row " + std::to_string(odd - samples.begin()) + " of column '" + name +
                              "' of '" + file + "', " + forms::doubleText(*odd) + ", is not a finite number.");
}

}  // namespace

bool allFinite(const VxUntypedColumn& doubles) {
  if (doubles.dropMissing().count() != doubles.count()) return false;
  const std::optional<double> total = VxDataColumn<double>::from(doubles).sum();
  return !total || std::isfinite(*total);
}

VxDataTable samplesOf(const VxDataTable& recording, const std::vector<std::string>& features, const std::string& file) {
  using ValueType = VxDataValue::ValueType;
  VxDataTable samples;
  for (const std::string& name : features) {
    const VxUntypedColumn column = recording[name];
    const ValueType type = column.type();
    if (type != ValueType::double_ && type != ValueType::int_ && recording.size().rows > 0)
      throw QuenfoldError::type("Feature column '" + name + "' in file '" + file + "' holds " + description(type) +
                                " cells, not numbers.");
    const VxUntypedColumn doubles =
        (type == ValueType::double_ ? column : VxUntypedColumn::doubles(column)).fillMissing(VxDataValue(0.0));
    requireFinite(doubles, name, file);
    samples.addColumn(doubles, name);
  }
  if (!samples.isValid()) throw *samples.error();
  return samples;
}

VxDataTable sequencesOf(const VxDataTable& samples, const std::vector<std::string>& features) {
  VxDataTable row;
  if (samples.size().rows == 0) {
    for (const std::string& name : features)
      row.addColumn(VxUntypedColumn::repeating(VxDataValue::SequenceType(), 1), name);
    return row;
  }
  std::string key = "row";
  while (hasColumn(samples, key)) key += "_";
  VxDataTable keyed = samples;
  keyed.addColumn(VxUntypedColumn::repeating(VxDataValue(std::int64_t{0}), samples.size().rows), key);
  std::vector<VxDataTable::Aggregator> merges;
  for (const std::string& name : features)
    merges.push_back({{VxDataTable::Aggregator::Operations::sequenceMerge()}, name});
  const VxDataTable grouped = keyed.group(key, merges);
  for (const std::string& name : features) row.addColumn(grouped[name + "SequenceMerge"], name);
  if (!row.isValid()) throw *row.error();
  return row;
}

}  // namespace quenfold
