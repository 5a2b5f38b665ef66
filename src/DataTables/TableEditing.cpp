#include <Kembrik/Unicode.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Wrappers/Log.hpp>

#include "DataTables/_DataTable.hpp"

namespace quenfold {

/// Gives this table a core table of its own, over the same columns, if it shares one with a copy.
void VxDataTable::willMutate() {
  if (!isValid() || _result.get().use_count() == 1) return;
  *this = derived([&](const QNFTable& shared) {
    QNFTable own;
    for (const std::string& name : columnNames()) own.addColumn(name, shared.column(name));
    return own;
  });
}

/// Runs `change` on the core table of a valid table, which becomes invalid if it throws.
void VxDataTable::edit(kembrik::FunctionRef<void(QNFTable&)> change) {
  willMutate();
  _result = unaryDo(_result, [&](const TableStorage& storage) {
    change(storage->impl());
    storage->columnNamesDidChange();
    return storage;
  });
}

void VxDataTable::addColumn(const VxUntypedColumn& column, const std::string& name) & {
  edit([&](QNFTable& table) {
    if (!column.isValid()) throw QuenfoldError::type("Cannot add invalid column named '" + name + "'");
    table.addColumn(name, column._result.get()._impl());
  });
}

void VxDataTable::setColumn(const VxUntypedColumn& column, const std::string& name) & {
  if (columnNames().contains(name)) removeColumn(name);
  addColumn(column, name);
}

void VxDataTable::removeColumn(const std::string& name) & {
  // The checked call logs a refusal, and the table stays valid.
  edit([&](QNFTable& table) { static_cast<void>(nullaryDo([&] { table.removeColumn(name); })); });
}

void VxDataTable::renameColumn(const std::string& name, const std::string& newName) & {
  edit([&](QNFTable& table) { table.renameColumn(name, newName); });
}

void VxDataTable::checkAndRenameColumn(const std::string& name, const std::string& newName) & {
  if (!columnNames().contains(name)) {
    const std::string message = "Column named '" + name + "' is not present in the table.";
    log(message);
    throw QuenfoldError::type(message);
  }
  if (!kembrik::canonicallyEqual(name, newName)) renameColumn(name, newName);
}

void VxDataTable::append(const VxDataTable& other) & {
  *this = derived([&](const QNFTable& table) { return QNFTable::concatenating(table, other.getImpl()); });
}

}  // namespace quenfold
