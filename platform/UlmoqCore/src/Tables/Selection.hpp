#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Tables/Table.hpp"

/// Making, choosing and filling rows. Columns.h and Tables.h give the rules; what breaks them throws `Error`.
namespace quenfold::ulmoq {

/// The integers from `start` up to `end`.
[[nodiscard]] Column integerRange(std::uint64_t start, std::uint64_t end);
[[nodiscard]] Column repeated(const Value& value, std::uint64_t count);

/// The cells where `mask` is neither zero nor missing.
[[nodiscard]] Column masked(const Column& column, const Column& mask);

/// @name The first or last `count` rows, or all if there are fewer
/// @{
[[nodiscard]] Column head(const Column& column, std::size_t count);
[[nodiscard]] Column tail(const Column& column, std::size_t count);
[[nodiscard]] Table head(const Table& table, std::size_t count);
[[nodiscard]] Table tail(const Table& table, std::size_t count);
/// @}

/// Every `step`th row from `start` up to `end`.
[[nodiscard]] Table strided(const Table& table, std::int64_t start, std::int64_t step, std::int64_t end);

/// The distinct cells or rows, in order of first appearance.
[[nodiscard]] Column distinct(const Column& column);
[[nodiscard]] Table distinct(const Table& table);

/// How many of the columns must have a missing cell for a row to be dropped.
enum class Lacking { any, all };

/// Drops rows by their cells in the named columns, or in all if none is named.
[[nodiscard]] Table withoutMissing(const Table& table, std::span<const std::string> names = {},
                                   Lacking lacking = Lacking::any);
[[nodiscard]] Column withoutMissing(const Column& column);

/// The column with `value` in each missing cell.
[[nodiscard]] Column filledMissing(const Column& column, const Value& value);

}  // namespace quenfold::ulmoq
