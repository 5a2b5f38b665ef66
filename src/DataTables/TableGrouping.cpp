/*
 * Turns the aggregators of a grouping into one batch of core requests and passes the batch on with
 * the key columns. Each pair of aggregator and operation becomes one request, in the order in
 * which the caller listed them. The names of the new columns are settled here, before the core
 * runs, so code that reads a grouped table has to build the same names.
 */
#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Wrappers/QNFAggregator.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

using Operation = VxDataTable::Aggregator::Operations;

/// Asks the core for one operation on the column `source`, under the name that the new column is to have.
void request(QNFAggregator& requests, const Operation& operation, const std::string& source) {
  // Read only by the dictionary merge, argmin and argmax, which work on a pair of columns.
  const std::string& other = operation.otherColumn();
  // The new name is the source with a suffix: "row" with "SequenceMerge" gives "rowSequenceMerge",
  // which `rowsByClass` looks up by that exact text.
  const auto simple = [&](const char* key, const char* name) { requests.addOperation(key, source + name, source); };
  switch (operation.kind()) {
    using enum Operation::Kind;
    case dictionaryMerge: return requests.addConcatToColumnName(source + "DictionaryMerge", source, other);
    case argmin: return requests.add(false, source + "Argmin", source, other);
    case argmax: return requests.add(true, source + "Argmax", source, other);
    case min: return simple(aggMinKey, "Min");
    case max: return simple(aggMaxKey, "Max");
    case sum: return simple(aggSumKey, "Sum");
    case mean: return simple(aggAvgKey, "Mean");
    case stdev: return simple(aggStdKey, "Stdev");
    // A count belongs to the group and not to a column, so the name is plain "Count" and the
    // source is left empty, whichever column the aggregator names.
    case count: return requests.addOperation(aggCountKey, "Count", "");
    case distinctCount: return simple(aggCountDistinctKey, "DistinctCount");
    case variance: return simple(aggVarKey, "Variance");
    case sequenceMerge: return simple(aggConcatKey, "SequenceMerge");
    case randomlySelectOne: return simple(aggSelectOneKey, "SelectOne");
  }
}

}  // namespace

VxDataTable VxDataTable::group(const _ColumnList& columnNames, const std::vector<Aggregator>& aggregators) const {
  return derived([&](const QNFTable& table) {
    QNFAggregator requests;
    for (const Aggregator& aggregator : aggregators)
      for (const Operation& operation : aggregator.operations) request(requests, operation, aggregator.columnName);
    return table.grouped(featureSequenceOf(columnNames.names), requests);
  });
}

}  // namespace quenfold
