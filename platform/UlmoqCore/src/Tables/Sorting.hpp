#pragma once

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// For each present cell, a number that orders it among the others, and is the same for equal cells. A NaN is the
/// greatest. Throws `Error` unless the cells are numbers or texts.
[[nodiscard]] RawVector<std::uint64_t> sortKeysOf(const Column& column);

/// The rows in the order of those keys: stable in either direction, and with the missing cells last.
[[nodiscard]] Rows sortedRows(const Column& column, bool increasing);

}  // namespace quenfold::ulmoq
