#pragma once

#include <concepts>
#include <string>
#include <utility>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/DataTables/VxUntypedColumn.hpp>

namespace quenfold {

/// `VxDataTable::NamedColumn`: what a table is made from. `{"age", {31, 12}}`, `{"age", ages}` or `{"age", 31}`.
struct _NamedColumn {
  /// A column, a list of cells, or a range such as a `std::vector`.
  _NamedColumn(std::string name, const VxUntypedColumn& column) : name(std::move(name)), column(column) {}
  /// Any other value makes a column of one row.
  template <_CellSource Value>
    requires(!_Vector<Value>)
  _NamedColumn(std::string name, const Value& value)
      : _NamedColumn(std::move(name), VxUntypedColumn::repeating(value, 1)) {}
  /// An entry of a map.
  template <std::convertible_to<std::string> Name, class Values>
  _NamedColumn(const std::pair<Name, Values>& entry) : _NamedColumn(entry.first, entry.second) {}

  std::string name;        ///< The name in the table.
  VxUntypedColumn column;  ///< The cells.
};

}  // namespace quenfold
