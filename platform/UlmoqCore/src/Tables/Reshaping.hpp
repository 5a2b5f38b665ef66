#pragma once

#include <span>
#include <string>
#include <vector>

#include "Tables/Table.hpp"

/// Spreading containers over rows or columns, and gathering them. Tables.h gives the rules; what breaks them throws
/// `Error`.
namespace quenfold::ulmoq {

/// A row for each element or entry of the named column's cells. Only dictionaries use `valueName`.
[[nodiscard]] Table stacked(const Table& table, const std::string& name, const std::string& newName,
                            const std::string& valueName);

/// One row, with a list of the named column's cells, for the rows that agree in all other columns.
[[nodiscard]] Table unstacked(const Table& table, const std::string& name, const std::string& newName);

/// One column of lists or dictionaries in place of the named ones.
[[nodiscard]] Table packed(const Table& table, std::span<const std::string> names, const std::string& newName,
                           Type type, const Value& fill = {});

struct Unpacking {
  std::string prefix;
  /// One for each new column, or none.
  std::vector<Type> types;
  /// Stands in for absent entries.
  Value fill;
  /// The positions or keys to unpack; none for all.
  List limit;
};

/// A column for each position or key in place of the named one. A table without rows gives a column for each of the
/// limit, or none without one; any other without a position or key throws `Error`.
[[nodiscard]] Table unpacked(const Table& table, const std::string& name, const Unpacking& unpacking = {});

}  // namespace quenfold::ulmoq
