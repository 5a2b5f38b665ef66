/*
 * Folds the present cells of a column into one state for each group, then turns the states into a
 * column. Sums, means, variances, sizes and extreme rows share `folded` and differ in state type
 * and term; deviations, minima and maxima build on those. Quantiles instead sort the whole column
 * once and deal the ranks out to the groups. Runs are cut by the data and merged in order, so
 * rounding does not depend on thread timing.
 */
#include "Tables/Statistics.hpp"

#include <cmath>

#include "Tables/Sorting.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// Adds `term(row)` to the state of the row's group, for each row that `validity` has as present.
///
/// Runs of rows are added up side by side, each in states of its own, which are then added in order. How many runs
/// there are depends on the data alone.
template <class State, class Term>
RawVector<State> folded(const Grouping& grouping, std::span<const std::uint8_t> validity, const Term& term) {
  constexpr std::size_t mostRuns = 32;
  constexpr std::size_t leastRowsPerState = 2;
  const std::span<const Row> groups = grouping.groupOfRow;
  // The last bound allows at most 32 runs. Every run holds a state for each group, so many groups
  // make longer runs: 1,000,000 rows in 100,000 groups give runs of at least 200,000 rows, so at
  // most 5.
  const std::size_t runLength =
      std::max({rowsPerBlock, leastRowsPerState * grouping.groupCount(), groups.size() / mostRuns + 1});
  std::vector<RawVector<State>> runs(kembrik::blockCount(groups.size(), runLength));
  kembrik::parallelBlocks(groups.size(), runLength, [&](std::size_t begin, std::size_t end) {
    RawVector<State> states(grouping.groupCount(), State());
    for (std::size_t row = begin; row < end; ++row) {
      prefetchAhead(states.data(), groups, row);
      if (validity.empty() || validity[row]) states[groups[row]] += term(row);
    }
    runs[begin / runLength] = std::move(states);
  });
  // A group with no present row keeps the default state. Runs must be added first to last, since
  // `Leader` settles ties by that order.
  return generated<State>(grouping.groupCount(), [&](std::size_t group) {
    State state = State();
    for (const RawVector<State>& run : runs) state += run[group];
    return state;
  });
}

/// A sum of doubles that also adds up what rounding takes from it.
struct RealSum {
  double rounded = 0;
  double lost = 0;

  void operator+=(double term) {
    // `lost` receives the exact rounding error of this addition. With `rounded` 1e16 and `term` 1,
    // `sum` stays 1e16 and `arrived` is 0, so the 1 goes to `lost`. Algebraic reordering by the
    // compiler would cancel it to 0.
    const double sum = rounded + term;
    const double arrived = sum - rounded;
    lost += (rounded - (sum - arrived)) + (term - arrived);
    rounded = sum;
  }
  void operator+=(const RealSum& other) {
    *this += other.rounded;
    lost += other.lost;
  }
  // An infinite term or an overflow makes `lost` NaN, and adding that would turn an infinite sum
  // into NaN.
  [[nodiscard]] double total() const { return std::isfinite(lost) ? rounded + lost : rounded; }
};

struct RealMean {
  RealSum sum;
  std::size_t count = 0;

  void operator+=(double term) {
    sum += term;
    ++count;
  }
  void operator+=(const RealMean& other) {
    sum += other.sum;
    count += other.count;
  }
};

/// The first row with the least key.
struct Leader {
  std::uint64_t key = 0;
  Row row = noRow;

  // The strict `<` keeps the earlier of equal keys if rows arrive in order: keys 7, 3, 3 in rows 0
  // to 2 leave row 1. An empty leader is known by `noRow`, as 0 may be a real key.
  void operator+=(const Leader& later) {
    if (later.row != noRow && (row == noRow || later.key < key)) *this = later;
  }
};

Column asReals(const Column& column) {
  if (!column.isNumeric() && column.type() != Type::undefined)
    throw Error("This statistic takes numbers, not values of type {}.", nameOf(column.type()));
  return column.widened(Type::real);
}

/// The mean of `term(row)` over the present cells of `column`.
template <class Term>
Column averaged(const Column& column, const Grouping& grouping, const Term& term) {
  const auto means = folded<RealMean>(grouping, column.validity(), term);
  const auto meanOf = [&](std::size_t group) {
    // The 1 avoids 0 / 0 in a group with no present cell, which the validity below marks as
    // missing.
    return means[group].sum.total() / static_cast<double>(std::max<std::size_t>(means[group].count, 1));
  };
  return Column::ofReals(
      generated<double>(means.size(), meanOf),
      generated<std::uint8_t>(means.size(), [&](std::size_t group) { return means[group].count > 0; }));
}

Column sumsOfIntegers(const Column& column, const Grouping& grouping) {
  __extension__ using Wide = __int128;
  // The wide total lets a sum leave the range of an Int and come back, so only the final value is
  // checked.
  const auto sums =
      folded<Wide>(grouping, column.validity(), [cells = column.integers()](std::size_t row) { return cells[row]; });
  return Column::ofIntegers(generated<std::int64_t>(sums.size(), [&](std::size_t group) {
    if (sums[group] != static_cast<std::int64_t>(sums[group])) throw Error("The sum overflows an Int.");
    return sums[group];
  }));
}

double quantileOf(std::span<const double> sorted, double quantile) {
  // `sorted` must not be empty, or `size() - 1` wraps around. For 4 cells and quantile 0.5 the
  // position is 1.5, halfway between cells 1 and 2.
  const double position = quantile * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  const double weight = position - static_cast<double>(below);
  // A weight of 0 must return early: at quantile 1 there is no cell `below + 1`, and 0 times an
  // infinite neighbour is NaN.
  if (weight == 0 || sorted[below] == sorted[below + 1]) return sorted[below];
  return (1 - weight) * sorted[below] + weight * sorted[below + 1];
}

}  // namespace

Value overall(Statistic statistic, const Column& column) {
  return statistic(column, {.groupOfRow = filled<Row>(column.size(), 0), .firstRows = {0}})[0];
}

Column sizesOf(const Grouping& grouping) {
  const auto sizes = folded<Row>(grouping, {}, [](std::size_t) { return Row{1}; });
  return Column::ofIntegers(generated<std::int64_t>(sizes.size(), [&](std::size_t group) { return sizes[group]; }));
}

Column sumsOf(const Column& column, const Grouping& grouping) {
  if (column.type() == Type::integer) return sumsOfIntegers(column, grouping);
  const Column reals = asReals(column);
  const auto sums =
      folded<RealSum>(grouping, reals.validity(), [cells = reals.reals()](std::size_t row) { return cells[row]; });
  return Column::ofReals(generated<double>(sums.size(), [&](std::size_t group) { return sums[group].total(); }));
}

Column meansOf(const Column& column, const Grouping& grouping) {
  const Column reals = asReals(column);
  return averaged(reals, grouping, [cells = reals.reals()](std::size_t row) { return cells[row]; });
}

Column variancesOf(const Column& column, const Grouping& grouping) {
  const Column reals = asReals(column);
  // The means must be complete before the second pass, which averages squared distances from them.
  // Cells 1 and 3 have mean 2 and variance (1 + 1) / 2 = 1.
  const Column means = meansOf(reals, grouping);
  return averaged(reals, grouping, [&, cells = reals.reals(), centres = means.reals()](std::size_t row) {
    const double distance = cells[row] - centres[grouping.groupOfRow[row]];
    return distance * distance;
  });
}

Column deviationsOf(const Column& column, const Grouping& grouping) {
  const Column variances = variancesOf(column, grouping);
  return Column::ofReals(
      generated<double>(variances.size(), [&](std::size_t group) { return std::sqrt(variances.reals()[group]); }),
      RawVector<std::uint8_t>(variances.validity().begin(), variances.validity().end()));
}

Column minimaOf(const Column& column, const Grouping& grouping) {
  return column.take(extremeRows(column, grouping, Extreme::least));
}

Column maximaOf(const Column& column, const Grouping& grouping) {
  return column.take(extremeRows(column, grouping, Extreme::greatest));
}

Column quantilesOf(const Column& column, const Grouping& grouping, std::span<const double> quantiles) {
  const Column reals = asReals(column);
  const Rows order = sortedRows(reals, true);
  const Column sorted = reals.take(order);
  // From here on, cells are addressed by rank in the sorted column, not by row. Each group's
  // members must stay in rank order, because `quantileOf` expects sorted cells.
  const Rows groups = generated<Row>(order.size(), [&](std::size_t rank) { return grouping.groupOfRow[order[rank]]; });
  const Members members = membersOf(groups, grouping.groupCount(), sorted.validity());
  const Column grouped = sorted.take(members.rows);

  const auto isPresent = [&](std::size_t group) { return !members.of(group).empty(); };
  // A group with no present cell gets an empty list: with 3 quantiles and only the middle of three
  // groups empty, the offsets are 0, 3, 3, 6. Each group then writes to a range of its own.
  auto offsets =
      offsetsOf(grouping.groupCount(), [&](std::size_t group) { return isPresent(group) * quantiles.size(); });
  RawVector<double> results(offsets.back());
  forEachRow(grouping.groupCount(), [&](std::size_t group) {
    const auto cells = grouped.reals().subspan(members.offsets[group], members.of(group).size());
    if (cells.empty()) return;
    std::ranges::transform(quantiles, results.data() + offsets[group],
                           [cells](double quantile) { return quantileOf(cells, quantile); });
  });
  return Column::ofLists(std::move(offsets), Column::ofReals(std::move(results)),
                         generated<std::uint8_t>(grouping.groupCount(), isPresent));
}

Rows extremeRows(const Column& column, const Grouping& grouping, Extreme extreme) {
  const RawVector<std::uint64_t> keys = sortKeysOf(column);
  const auto leaders = folded<Leader>(grouping, column.validity(), [&](std::size_t row) {
    // Complementing a key reverses the order, so the least `~key` belongs to the greatest key, and
    // ties still go to the first row.
    return Leader{extreme == Extreme::least ? keys[row] : ~keys[row], static_cast<Row>(row)};
  });
  return generated<Row>(leaders.size(), [&](std::size_t group) { return leaders[group].row; });
}

}  // namespace quenfold::ulmoq
