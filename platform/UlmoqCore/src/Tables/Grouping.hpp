#pragma once

#include <span>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// Rows sorted into groups, which are numbered in order of first appearance.
struct Grouping {
  Rows groupOfRow;
  /// The first row of each group, so in rising order.
  Rows firstRows;

  [[nodiscard]] std::size_t groupCount() const { return firstRows.size(); }
};

/// Groups the rows whose cells are equal as values. Missing cells form a group too.
///
/// That also gives category codes: `groupOfRow` indexes the distinct cells, `column.take(firstRows)`.
[[nodiscard]] Grouping groupingOf(const Column& column);

/// Groups the rows that agree in all `columns`, each of which has `rowCount` cells. Without columns, all rows agree.
[[nodiscard]] Grouping groupingOf(std::span<const Column> columns, std::size_t rowCount);

/// Groups the rows that share a group in both groupings.
[[nodiscard]] Grouping intersected(const Grouping& first, const Grouping& second);

/// The rows of each group, in rising order.
struct Members {
  RawVector<std::uint64_t> offsets;
  Rows rows;

  [[nodiscard]] std::span<const Row> of(std::size_t group) const {
    return {rows.data() + offsets[group], rows.data() + offsets[group + 1]};
  }
};

/// Collects the rows of each group. Those whose `validity` is 0 are left out.
[[nodiscard]] Members membersOf(std::span<const Row> groupOfRow, std::size_t groupCount,
                                std::span<const std::uint8_t> validity = {});

}  // namespace quenfold::ulmoq
