/*
 * Changes the shape of a table: `expand` and `condense` go to the core's stack and unstack, `pack`
 * joins several columns into one column of containers, and `unpack` spreads such a column out
 * again. The core's unpack has a single limit argument for both positions and keys. The type of
 * the column is therefore checked here before a subset is turned into that limit.
 */
#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

/// Throws unless the column holds the kind of cell that a `subset` ("Index" or "Key") is for.
void requireKind(const VxDataTable& table, const std::string& columnName, ValueType wanted, const std::string& subset) {
  // The type is that of the whole column, so one comparison covers all its cells and none of them
  // is read.
  const ValueType actual = table[columnName].type();
  if (actual != wanted)
    throw QuenfoldError::type(subset + " subset specified on non-" + description(wanted) + " typed column. Column '" +
                              columnName + "' is of type '" + description(actual) + "'");
}

}  // namespace

VxDataTable VxDataTable::expand(const std::string& columnName, const std::string& to) const {
  return derived([&](const QNFTable& table) { return table.stack(columnName, to); });
}

VxDataTable VxDataTable::condense(const std::string& columnName, const std::string& to) const {
  return derived([&](const QNFTable& table) { return table.unstack(columnName, to); });
}

VxDataTable VxDataTable::pack(const _ColumnList& columnNames, const std::string& to, PackType type,
                              const VxDataValue& filling) const {
  return derived([&](const QNFTable& table) {
    // An empty list stands for all columns of the table, in the table's own order.
    const QNFSequence names = columnNames.names.empty() ? table.columnNames() : featureSequenceOf(columnNames.names);
    // Sequence is the only type tested for; any other pack type makes dictionaries.
    const auto kind = type == PackType::sequence ? QNFFeatureValueType::sequence : QNFFeatureValueType::dictionary;
    return table.pack(names, to, kind, filling.featureValue());
  });
}

VxDataTable VxDataTable::unpack(const std::string& columnName, const std::optional<std::vector<ValueType>>& valueTypes,
                                const std::optional<std::vector<std::int64_t>>& indexSubset,
                                const std::optional<std::vector<std::string>>& keySubset) const {
  return derived([&](const QNFTable& table) {
    // Stays empty if the caller gives neither subset, and the core then receives an empty limit.
    QNFSequence limit;
    if (indexSubset) {
      requireKind(*this, columnName, ValueType::sequence, "Index");
      limit = featureSequenceOf(*indexSubset);
    }
    // A column has one type, so it cannot pass both checks: a call with both subsets throws in one
    // of them, and the second assignment never overwrites a limit that is in use.
    if (keySubset) {
      requireKind(*this, columnName, ValueType::dictionary, "Key");
      limit = featureSequenceOf(*keySubset);
    }
    // The order of the caller's list is kept. Without a list the core gets an empty sequence of
    // types.
    QNFFVTypeSequence types;
    if (valueTypes)
      for (const ValueType type : *valueTypes) types.append(featureValueType(type));
    return table.unpack(columnName, types, limit);
  });
}

}  // namespace quenfold
