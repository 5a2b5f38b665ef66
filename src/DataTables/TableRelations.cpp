/*
 * Makes new tables by filtering, joining, filling, dropping, cutting and sorting, and a new column
 * by mapping rows. The table operations hand a lambda to `derived`, which runs it on the core
 * table and wraps the core's answer. Arguments are checked or completed on the way: a filter
 * column has to be valid, a join without keys gets the shared names, and a cut needs a length of
 * at least one.
 */
#include <quenfold/DataTables/VxDataTable.hpp>

#include "DataTables/_DataTable.hpp"

namespace quenfold {
namespace {

// The inner join leaves the switch by `break`, so the function has a return value on every path,
// even for a number outside the enumeration.
const char* methodOf(VxDataTable::JoinType type) {
  switch (type) {
    case VxDataTable::JoinType::outer: return "outer";
    case VxDataTable::JoinType::left: return "left";
    case VxDataTable::JoinType::right: return "right";
    case VxDataTable::JoinType::inner: break;
  }
  return "inner";
}

// The result keeps the order of the left table: with id, name, age on the left and age, id on the
// right it is id, age. Without a shared name it is empty.
std::vector<std::string> commonNames(const VxDataTable& left, const VxDataTable& right) {
  std::vector<std::string> names = left.columnNames().toArray();
  // Fetched once, so that the test of each name is a lookup and not another question to the right
  // table.
  const VxDataTable::ColumnIndexes others = right.columnIndexes();
  std::erase_if(names, [&](const std::string& name) { return !others.contains(name); });
  return names;
}

// A failed table instead of an exception, so that `prefix` and `suffix` report a bad length
// through their result.
VxDataTable tooShort() { return VxDataTable(QuenfoldError::generic("A length of at least one must be specified.")); }

}  // namespace

VxDataTable VxDataTable::filtered(bool isExcluding, const VxUntypedColumn& values,
                                  const std::string& columnName) const {
  return derived([&](const QNFTable& table) {
    // This has to come before `values._result.get()` below, which needs a live column. The message
    // carries the column's own description, so the first cause stays readable.
    if (!values.isValid())
      throw QuenfoldError::generic(
          "Parameter 'values: VxUntypedColumn' cannot filter because the column is invalid: '" + values.description() +
          "'");
    return table.filtered(values._result.get()._impl(), columnName, isExcluding);
  });
}

VxDataTable VxDataTable::intersect(const VxUntypedColumn& values, const std::string& columnName) const {
  // Both public filters share `filtered` and differ in the flag alone: false keeps the rows whose
  // cell is among `values`, true drops them.
  return filtered(false, values, columnName);
}

VxDataTable VxDataTable::exclude(const VxUntypedColumn& values, const std::string& columnName) const {
  return filtered(true, values, columnName);
}

VxDataTable VxDataTable::join(const VxDataTable& other, const _ColumnList& on, JoinType type) const {
  return derived([&](const QNFTable& table) {
    // An empty `on` means every column name that both tables have, worked out at the time of the
    // call.
    const QNFSequence keys = featureSequenceOf(on.names.empty() ? commonNames(*this, other) : on.names);
    return QNFTable::joiningMultiple(table, other.getImpl(), keys, methodOf(type));
  });
}

VxUntypedColumn VxDataTable::mapped(kembrik::FunctionRef<QNFFeatureValue(const Row&)> transform,
                                    VxDataValue::ValueType type) const {
  return VxUntypedColumn(unaryDo(_result, [&](TableStorage storage) {
    // The transform may keep its row and change this table, so the row gets a list of its own, and the storage one
    // more holder.
    const auto answer = [&](const QNFSequence& lent) {
      return transform(storage->rowOf(QNFFeatureValue(lent).sequenceValue()));
    };
    // The core has to know the type of the new column beforehand, so the caller states it as
    // `type`; it is not inferred from the answers of the transform.
    return _UntypedColumn(storage->impl().apply(answer, featureValueType(type)));
  }));
}

VxDataTable VxDataTable::dropMissing() const {
  return derived([](const QNFTable& table) { return table.dropMissing(); });
}

VxDataTable VxDataTable::fillMissing(const std::string& columnName, const VxDataValue& value) const {
  // An invalid `value` reaches the core as an undefined feature value, since `featureValue()` maps
  // it so.
  return derived([&](const QNFTable& table) { return table.fillMissing(columnName, value.featureValue()); });
}

VxDataTable VxDataTable::dropDuplicates() const {
  return derived([](const QNFTable& table) { return table.dropDuplicates(); });
}

VxDataTable VxDataTable::prefix(std::int64_t length) const {
  // The length is tested first, so zero and negative numbers never reach the core. For the same
  // reason a failed table asked for a prefix of 0 reports the length and not its own failure.
  return length < 1 ? tooShort() : derived([&](const QNFTable& table) { return table.prefix(length); });
}

VxDataTable VxDataTable::suffix(std::int64_t length) const {
  return length < 1 ? tooShort() : derived([&](const QNFTable& table) { return table.suffix(length); });
}

VxDataTable VxDataTable::sort(const std::string& columnName, bool byIncreasingOrder) const {
  return derived([&](const QNFTable& table) { return table.sorted(columnName, byIncreasingOrder); });
}

}  // namespace quenfold
