#include <quenfold/Wrappers/EntryPoints/Tables.h>
#include <quenfold/Wrappers/QNFTable.hpp>

#include "Wrappers/Bridge.hpp"
#include "Wrappers/Transform.hpp"

namespace quenfold {

QNFTable::QNFTable() : QNFTable(_Bridge::owning<QNFTable>(__QNFCreateTable())) {}

QNFTable QNFTable::concatenating(const QNFTable& first, const QNFTable& second) {
  return checked<QNFTable>(__QNFAppending, first, second);
}

QNFTable QNFTable::joining(const QNFTable& left, const QNFTable& right, const std::string& columnName,
                           const std::string& method) {
  return checked<QNFTable>(__QNFJoining, left, right, columnName, method);
}

QNFTable QNFTable::joiningMultiple(const QNFTable& left, const QNFTable& right, const QNFSequence& columnNames,
                                   const std::string& method) {
  return checked<QNFTable>(__QNFJoiningMultiple, left, right, columnNames, method);
}

QNFSequence QNFTable::columnNames() const { return checked<QNFSequence>(__QNFTableColumnNames, *this); }

std::int64_t QNFTable::rows() const { return checked<std::int64_t>(__QNFTableRows, *this); }

std::int64_t QNFTable::columns() const { return checked<std::int64_t>(__QNFTableColumns, *this); }

QNFFeatureValueType QNFTable::columnType(const std::string& name) const {
  return checked<QNFFeatureValueType>(__QNFTableColumnType, *this, name);
}

QNFColumn QNFTable::column(const std::string& name) const { return checked<QNFColumn>(__QNFGetColumn, *this, name); }

QNFSequence QNFTable::row(std::int64_t index) const {
  return checked<QNFSequence>(__QNFGetRow, *this, nonNegative(index, "row"));
}

std::string QNFTable::description() const {
  return checked<QNFFeatureValue>(__QNFTableDescription, *this).stringValue();
}

void QNFTable::addColumn(const std::string& name, const QNFColumn& column) {
  checked(__QNFAddColumn, *this, name, column);
}

void QNFTable::removeColumn(const std::string& name) { checked(__QNFRemoveColumn, *this, name); }

void QNFTable::renameColumn(const std::string& name, const std::string& newName) {
  checked(__QNFRenameColumn, *this, name, newName);
}

QNFTable QNFTable::slice(std::int64_t lower, std::int64_t upper) const {
  constexpr std::int64_t step = 1;
  return checked<QNFTable>(__QNFTableSlice, *this, lower, step, upper);
}

QNFTable QNFTable::prefix(std::int64_t count) const { return checked<QNFTable>(__QNFTablePrefix, *this, count); }

QNFTable QNFTable::suffix(std::int64_t count) const { return checked<QNFTable>(__QNFTableSuffix, *this, count); }

std::pair<QNFTable, QNFTable> QNFTable::split(double fraction, std::int64_t seed) const {
  uq_tabra* first = nullptr;
  uq_tabra* second = nullptr;
  checked(__QNFSplit, *this, fraction, seed, &first, &second);
  return {_Bridge::owning<QNFTable>(first), _Bridge::owning<QNFTable>(second)};
}

QNFTable QNFTable::sample(double fraction, std::int64_t seed) const {
  return checked<QNFTable>(__QNFTableSample, *this, fraction, nonNegative(seed, "seed"));
}

QNFTable QNFTable::filtered(const QNFColumn& values, const std::string& columnName, bool isExcluding) const {
  return checked<QNFTable>(__QNFFiltering, *this, values, columnName, isExcluding);
}

QNFTable QNFTable::dropMissing() const {
  return checked<QNFTable>(__QNFTableDropMissing, *this, QNFSequence(), std::string("any"));
}

QNFTable QNFTable::dropDuplicates() const { return checked<QNFTable>(__QNFTableDropDuplicates, *this); }

QNFTable QNFTable::sorted(const std::string& columnName, bool increasingOrder) const {
  return checked<QNFTable>(__QNFTableSort, *this, columnName, increasingOrder);
}

QNFTable QNFTable::fillMissing(const std::string& columnName, const QNFFeatureValue& value) const {
  return checked<QNFTable>(__QNFTableFillMissing, *this, columnName, value);
}

QNFTable QNFTable::grouped(const QNFSequence& keyNames, const QNFAggregator& aggregator) const {
  return checked<QNFTable>(__QNFGrouping, *this, keyNames, aggregator);
}

QNFColumn QNFTable::apply(const std::function<QNFFeatureValue(const QNFSequence&)>& transform,
                          QNFFeatureValueType type) const {
  return applied(__QNFTableApply, *this, transform, type);
}

QNFTable QNFTable::stack(const std::string& columnName, const std::string& newColumnName) const {
  return checked<QNFTable>(__QNFTableStack, *this, columnName, newColumnName);
}

QNFTable QNFTable::unstack(const std::string& columnName, const std::string& newColumnName) const {
  return checked<QNFTable>(__QNFTableUnStack, *this, columnName, newColumnName);
}

QNFTable QNFTable::pack(const QNFSequence& columnNames, const std::string& newColumnName, QNFFeatureValueType type,
                        const QNFFeatureValue& value) const {
  return checked<QNFTable>(__QNFTablePack, *this, columnNames, newColumnName, type, value);
}

QNFTable QNFTable::unpack(const std::string& columnName, const QNFFVTypeSequence& types,
                          const QNFSequence& limit) const {
  const std::string noPrefix;
  const QNFFeatureValue missing;
  return checked<QNFTable>(__QNFTableUnPack, *this, columnName, noPrefix, types, missing, limit);
}

}  // namespace quenfold
