/*
 * Builds tables and reads sizes, names, columns and rows from them. A table holds either shared
 * storage or the error that spoiled it; the readers answer a failed table with empty values, while
 * operations that yield a table pass through `derived`. Single columns come from `coreColumn`,
 * whose lack of an answer is turned into a column that carries an error. Selections start from an
 * empty table and add columns one at a time, so the order of adding is the order of the result.
 */
#include <algorithm>
#include <set>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Utilities/TextForms.hpp>

#include "DataTables/_DataTable.hpp"

namespace quenfold {
namespace {

/// The core's column `name`; nothing if the table is invalid or has no such column.
std::optional<QNFColumn> coreColumn(const _ResultType<TableStorage>& table, const std::string& name) {
  // Two failures end in the same empty answer: the fallback covers a failed table, and `_attempt`
  // covers a name that the core refuses.
  return unaryDo(table, std::nullopt,
                 [&](const TableStorage& storage) { return _attempt([&] { return storage->impl().column(name); }); });
}

VxUntypedColumn unreadable(const std::string& reason) { return VxUntypedColumn(QuenfoldError::type(reason)); }

VxUntypedColumn absent(const std::string& name) {
  return unreadable("DataTable has no column named " + forms::inQuotes(name));
}

}  // namespace

// Valid though empty, which lets the list constructor and the selections add columns to it.
VxDataTable::VxDataTable() : VxDataTable(QNFTable()) {}

VxDataTable::VxDataTable(QNFTable impl)
    : _ResultHolder(_ResultType<TableStorage>::value(std::make_shared<_DataTable>(std::move(impl)))) {}

VxDataTable::VxDataTable(std::initializer_list<NamedColumn> columns) : VxDataTable() {
  for (const NamedColumn& column : columns) addOrThrow(column);
}

void VxDataTable::addOrThrow(const NamedColumn& named) {
  // Tested before the table is touched, because the next line needs a live column.
  if (const auto failure = named.column.error()) throw QuenfoldError::generic(failure->description());
  // `getImpl()` returns its table by value, so this relies on such copies referring to the same
  // core table.
  getImpl().addColumn(named.name, named.column._result.get()._impl());
}

VxDataTable::Size VxDataTable::size() const {
  if (!isValid()) return {};
  const QNFTable& table = _result.get()->impl();
  // A core that cannot answer gives the same default size as a failed table, so a size alone does
  // not show that a table is valid.
  return _attempt([&] { return Size{table.rows(), table.columns()}; }).value_or(Size());
}

VxDataTable::ColumnNames VxDataTable::columnNames() const {
  return isValid() ? _result.get()->columnNames() : ColumnNames();
}

VxDataTable::ColumnTypes VxDataTable::columnTypes() const {
  ColumnTypes types;
  // A column whose type cannot be read is left out, so the result may have fewer entries than
  // there are names.
  for (const std::string& name : columnNames())
    if (const auto type = _attempt([&] { return getImpl().columnType(name); })) types[name] = valueTypeOf(*type);
  return types;
}

VxDataTable::ColumnIndexes VxDataTable::columnIndexes() const {
  return isValid() ? *_result.get()->columnIndexes() : ColumnIndexes();
}

// Makes no validity check of its own, unlike `size()` and `columnNames()`.
QNFTable VxDataTable::getImpl() const { return _result.get()->impl(); }

VxUntypedColumn VxDataTable::untypedColumn(const std::string& name) const {
  const std::optional<QNFColumn> column = coreColumn(_result, name);
  return column ? VxUntypedColumn(*column) : absent(name);
}

// A name that is about to be assigned to is no failure, so the core, which would log one, is not asked for it.
VxDataTable::AssignableColumn::AssignableColumn(VxDataTable& table, std::string name)
    : VxUntypedColumn(table.columnNames().contains(name) ? table.untypedColumn(name) : absent(name)),
      table_(&table),
      name_(std::move(name)) {}

VxUntypedColumn VxDataTable::typedColumn(const std::string& name, VxDataValue::ValueType type) const {
  const VxUntypedColumn column = untypedColumn(name);
  // Also the answer for a failed table, whose columns all count as absent. A column that exists
  // but has another type gets the second message instead.
  if (!column.isValid()) return unreadable("DataTable has no column named '" + name + "'");
  return column.type() == type ? column : unreadable("Column named '" + name + "' does not support requested type");
}

VxDataTable VxDataTable::derived(kembrik::FunctionRef<QNFTable(const QNFTable&)> operation) const {
  // The operation runs only on live storage. Its core table is wrapped in a table just to obtain a
  // result with storage of its own, which the outer table then takes over.
  return VxDataTable(
      unaryDo(_result, [&](const TableStorage& storage) { return VxDataTable(operation(storage->impl()))._result; }));
}

VxDataTable VxDataTable::selecting(const _ColumnList& columns) const {
  return derived([&](const QNFTable& table) {
    QNFTable selection;
    // Compares names by canonical Unicode form, so two spellings of one accented name count as a
    // repeat. The views point into `columns.names`, which outlives the set.
    std::set<std::string_view, kembrik::CanonicalLess> taken;
    for (const std::string& name : columns.names) {
      const std::optional<QNFColumn> column = _attempt([&] { return table.column(name); });
      // Names that the table lacks are passed over without an error.
      if (!column) continue;
      // A repeated name moves to its last place: a, b, a gives the columns b, a. The earlier copy
      // has to go before the name is added again.
      if (!taken.insert(name).second) selection.removeColumn(name);
      selection.addColumn(name, *column);
    }
    return selection;
  });
}

VxDataTable VxDataTable::operator[](const VxUntypedColumn& mask) const {
  // The core table is not needed, as the columns are read through this object; `derived` is used
  // to carry failures. One mask filters each column, and `addOrThrow` stops at the first that
  // fails.
  return derived([&](const QNFTable&) {
    VxDataTable selection;
    for (const std::string& name : columnNames()) selection.addOrThrow({name, untypedColumn(name)[mask]});
    return selection.getImpl();
  });
}

VxDataTable VxDataTable::operator[](const Range& rows) const {
  return derived([&](const QNFTable& table) {
    // The bounds are worked out against the current number of rows before the core slices.
    const auto [lower, upper] = rows.relativeTo(table.rows());
    return table.slice(lower, upper);
  });
}

std::string VxDataTable::description() const {
  if (!isValid()) return error()->description();
  return _attempt([&] { return getImpl().description(); }).value_or("");
}

std::any VxDataTable::trellenDescription() const {
  // The type inside the answer differs: a plain string for a failed table, an attributed one for a
  // valid table. A reader has to be ready for both.
  if (!isValid()) return description();
  return KBMutableAttributedString(description());
}

VxDataTable::Rows VxDataTable::rows() const { return Rows(*this); }

VxDataTable::Row VxDataTable::Rows::operator[](std::int64_t position) const {
  if (!table_.isValid()) return {};
  const _DataTable& storage = *table_._result.get();
  // A position that the core refuses gives a row made from an empty sequence, while a failed table
  // gives a default row.
  const std::optional<QNFSequence> cells = _attempt([&] { return storage.impl().row(position); });
  return storage.rowOf(cells ? *cells : QNFSequence());
}

std::string VxDataTable::Rows::description() const {
  if (empty()) return "Key:   ";
  const auto valuesIn = [&](std::int64_t row) { return (*this)[row].values().description(); };
  std::string text = "Keys:   " + table_.columnNames().description() + "\nValues: " + valuesIn(0);
  // Starts at 1, as row 0 already stands on the "Values:" line. The count may be below the preview
  // length, hence the smaller of the two.
  for (std::int64_t row = 1; row < std::min(count(), forms::previewLength); ++row)
    text += " \n        " + valuesIn(row) + " ";
  // The dots appear only if rows were left out; a table of exactly the preview length ends without
  // them.
  return count() > forms::previewLength ? text + ", ..." : text;
}

}  // namespace quenfold
