/*
 * Builds aggregations and applies them to the groups of a table. An `Aggregation` pairs an output
 * name with a function that turns a table and a `Grouping` into a column of one cell per group;
 * the factories check what they can and capture their arguments for later. `grouped` computes the
 * grouping once and passes it to each of them. The statistics on distinct cells share
 * `DistinctCells`, which groups the rows by group and cell together.
 */
#include "Tables/Aggregation.hpp"

#include <array>

#include <Kembrik/Random.hpp>

namespace quenfold::ulmoq {
namespace {

Members presentMembers(const Column& column, const Grouping& grouping) {
  return membersOf(grouping.groupOfRow, grouping.groupCount(), column.validity());
}

/// The distinct present cells of each group.
struct DistinctCells {
  // Two rows are in the same pair if they agree in both groupings, so the first row of a pair is
  // enough to find its group and its cell.
  DistinctCells(const Column& column, const Grouping& grouping) : pairs(intersected(grouping, groupingOf(column))) {
    const Rows groups = generated<Row>(pairs.groupCount(),
                                       [&](std::size_t pair) { return grouping.groupOfRow[pairs.firstRows[pair]]; });
    const Column all = column.take(pairs.firstRows);
    // Here `members.rows` holds numbers of pairs, not of table rows. Pairs whose cell is missing
    // are left out, so whatever is to line up with `cells` has to be indexed by pair and then
    // taken by `members.rows`.
    members = membersOf(groups, grouping.groupCount(), all.validity());
    cells = all.take(members.rows);
  }

  /// The rows that agree in group and cell.
  Grouping pairs;
  /// The pairs of each group.
  Members members;
  /// Their cells, group after group.
  Column cells;
};

Column listsOf(const Column& column, const Grouping& grouping) {
  Members members = presentMembers(column, grouping);
  return Column::ofLists(std::move(members.offsets), column.take(members.rows));
}

Column distinctCountsOf(const Column& column, const Grouping& grouping) {
  const DistinctCells distinct(column, grouping);
  return Column::ofIntegers(generated<std::int64_t>(
      grouping.groupCount(), [&](std::size_t group) { return distinct.members.of(group).size(); }));
}

Column distinctListsOf(const Column& column, const Grouping& grouping) {
  DistinctCells distinct(column, grouping);
  return Column::ofLists(std::move(distinct.members.offsets), distinct.cells);
}

Column frequenciesOf(const Column& column, const Grouping& grouping) {
  DistinctCells distinct(column, grouping);
  // The size of a pair is how often its cell occurs in the group.
  return Column::ofDictionaries(std::move(distinct.members.offsets), distinct.cells,
                                sizesOf(distinct.pairs).take(distinct.members.rows));
}

Column dictionariesOf(const Column& keys, const Column& values, const Grouping& grouping) {
  DistinctCells distinct(keys, grouping);
  Rows lastRows(distinct.pairs.groupCount());
  // Rows are visited in order and overwrite each other, so the last one wins: if rows 2 and 7
  // share a group and a key, the dictionary gets the value of row 7.
  for (std::size_t row = 0; row < keys.size(); ++row) lastRows[distinct.pairs.groupOfRow[row]] = static_cast<Row>(row);
  // The first `take` gives one value for each pair, the second puts them in the order of the keys
  // and drops those with a missing key.
  return Column::ofDictionaries(std::move(distinct.members.offsets), distinct.cells,
                                values.take(lastRows).take(distinct.members.rows));
}

Column randomCellsOf(const Column& column, const Grouping& grouping) {
  const Members members = presentMembers(column, grouping);
  return column.take(generated<Row>(grouping.groupCount(), [&](std::size_t group) {
    const std::span<const Row> rows = members.of(group);
    // A group without present cells gets `noRow`. Each group has its own generator, made from a
    // constant and the group's number, so the choice does not depend on the order in which groups
    // are handled.
    return rows.empty() ? noRow : rows[kembrik::Random(0, group).below(rows.size())];
  }));
}

// "count" is not among these, since it needs no source column; `Aggregation::simple` handles it
// first.
constexpr auto simpleOperations = std::to_array<std::pair<std::string_view, Statistic>>({
    {"sum", sumsOf},
    {"min", minimaOf},
    {"max", maximaOf},
    {"avg", meansOf},
    {"std", deviationsOf},
    {"var", variancesOf},
    {"count_distinct", distinctCountsOf},
    {"distinct", distinctListsOf},
    {"freq_count", frequenciesOf},
    {"concat", listsOf},
    {"select_one", randomCellsOf},
});

/// The aggregation that applies `statistic` to the column `source`, which its errors name.
template <class Function>
Aggregation ofColumn(std::string output, std::string source, Function statistic) {
  // The name and the statistic are captured by value, because the function outlives this call.
  return {std::move(output), [source = std::move(source), statistic](const Table& table, const Grouping& grouping) {
            // The column is looked up while the inner function is being made, before `inColumn`
            // runs, so only errors of the statistic itself pass through it.
            return inColumn(source, [&, &column = table.column(source)] { return statistic(column, grouping); });
          }};
}

void requireQuantile(double quantile) {
  // Written as a negation so that NaN, which fails every comparison, is rejected too.
  if (!(quantile >= 0 && quantile <= 1)) throw Error("A quantile must be from 0 to 1, but is {}.", quantile);
}

}  // namespace

Aggregation Aggregation::simple(std::string_view operation, std::string output, std::string source) {
  if (operation == "count")
    return {std::move(output), [](const Table&, const Grouping& grouping) { return sizesOf(grouping); }};
  for (const auto& [name, statistic] : simpleOperations)
    if (name == operation) return ofColumn(std::move(output), std::move(source), statistic);
  throw Error("There is no aggregation named '{}'.", operation);
}

Aggregation Aggregation::dictionary(std::string output, std::string keys, std::string values) {
  return {std::move(output), [=](const Table& table, const Grouping& grouping) {
            return dictionariesOf(table.column(keys), table.column(values), grouping);
          }};
}

Aggregation Aggregation::atExtreme(Extreme extreme, std::string output, std::string compared, std::string reported) {
  return {
      std::move(output), [=](const Table& table, const Grouping& grouping) {
        const Column& column = table.column(compared);
        // `extremeRows` picks a row for each group by the compared column, and the reported cells
        // are then taken from those rows. Only the comparison runs within `inColumn`, so its
        // errors name `compared`.
        return table.column(reported).take(inColumn(compared, [&] { return extremeRows(column, grouping, extreme); }));
      }};
}

Aggregation Aggregation::quantile(std::string output, std::string source, double quantile) {
  // Checked here, so that a bad quantile fails when the aggregation is made, not when it is
  // applied.
  requireQuantile(quantile);
  return ofColumn(std::move(output), std::move(source), [quantile](const Column& column, const Grouping& grouping) {
    const Column lists = quantilesOf(column, grouping, {&quantile, 1});
    // Each present list holds one quantile, so its offset is the index of that element. Groups
    // whose list is missing have none and get `noRow`.
    return lists.elements().take(generated<Row>(
        lists.size(), [&](std::size_t group) { return lists.isMissing(group) ? noRow : lists.offsets()[group]; }));
  });
}

Aggregation Aggregation::quantiles(std::string output, std::string source, std::vector<double> quantiles) {
  std::ranges::for_each(quantiles, requireQuantile);
  return ofColumn(std::move(output), std::move(source), [quantiles](const Column& column, const Grouping& grouping) {
    return quantilesOf(column, grouping, quantiles);
  });
}

Table grouped(const Table& table, std::span<const std::string> keys, std::span<const Aggregation> aggregations) {
  const Table keyTable = table.select(keys);
  // The row count is passed separately because the columns cannot tell it if `keys` is empty.
  const Grouping grouping = groupingOf(keyTable.columns(), table.rowCount());
  // All rows of a group agree in the keys, so its first row supplies them. This also fixes the
  // order of the groups that each added column has to follow.
  Table result = keyTable.take(grouping.firstRows);
  // An output whose name is already taken, such as by a key, gets another one. Every aggregation
  // reads `table` and not `result`, so none can use the output of another.
  for (const auto& [output, compute] : aggregations) result.add(result.unusedName(output), compute(table, grouping));
  return result;
}

}  // namespace quenfold::ulmoq
