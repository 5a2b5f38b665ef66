#pragma once

#include <span>

#include "Tables/Grouping.hpp"

/// Statistics with one cell for each group. They skip missing cells, give the same bits on any number of threads, and
/// throw `Error` for a column of a type that they do not take.
namespace quenfold::ulmoq {

using Statistic = Column (*)(const Column& column, const Grouping& grouping);

/// The statistic of a whole column, which may be empty.
[[nodiscard]] Value overall(Statistic statistic, const Column& column);

/// The number of rows.
[[nodiscard]] Column sizesOf(const Grouping& grouping);

/// Of the column's type, and zero where no cell is present.
[[nodiscard]] Column sumsOf(const Column& column, const Grouping& grouping);

/// @name Missing where no cell is present
/// @{
[[nodiscard]] Column meansOf(const Column& column, const Grouping& grouping);
/// Of the population.
[[nodiscard]] Column variancesOf(const Column& column, const Grouping& grouping);
[[nodiscard]] Column deviationsOf(const Column& column, const Grouping& grouping);
[[nodiscard]] Column minimaOf(const Column& column, const Grouping& grouping);
[[nodiscard]] Column maximaOf(const Column& column, const Grouping& grouping);
/// A list for each group, with a double for each of `quantiles`, which are from 0 to 1.
[[nodiscard]] Column quantilesOf(const Column& column, const Grouping& grouping, std::span<const double> quantiles);
/// @}

enum class Extreme { least, greatest };

/// The first row of each group that a sort would put at that end, or `noRow`.
[[nodiscard]] Rows extremeRows(const Column& column, const Grouping& grouping, Extreme extreme);

}  // namespace quenfold::ulmoq
