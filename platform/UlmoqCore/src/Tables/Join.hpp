#pragma once

#include <span>
#include <string>
#include <string_view>

#include "Tables/Table.hpp"

/// Matching the rows of two tables. Tables.h gives the rules; what breaks them throws `Error`.
namespace quenfold::ulmoq {

/// Which rows a join keeps although nothing matches them.
struct JoinMethod {
  bool keepsLeft = false;
  bool keepsRight = false;

  /// "inner", "left", "right" or "outer".
  [[nodiscard]] static JoinMethod named(std::string_view name);
};

[[nodiscard]] Table joined(const Table& left, const Table& right, std::span<const std::string> keys,
                           JoinMethod method = {});

/// The rows whose cell in the named column is among `values`; or, if `exclude`, the others.
[[nodiscard]] Table filteredBy(const Table& table, const Column& values, std::string_view name, bool exclude);

}  // namespace quenfold::ulmoq
