/*
 * Divides the rows of a table at random, either into two tables, into a sample, or by writing a
 * part number beside each row. A split strategy is first reduced to a ratio and a seed by
 * `_splitDraw`, then carried out by the split that takes a fraction. The stratified split leaves
 * the rows in one table and adds a "partition" column, drawing separately within each class so
 * that the proportions apply to each of them.
 */
#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Wrappers/Log.hpp>

namespace quenfold {
namespace {

// Used by automatic splits, and by strategies with a ratio but no seed, so that repeated calls
// pass the same seed to the core.
constexpr std::int64_t defaultSeed = 1;
constexpr std::int64_t leastRowsToValidate = 50;
constexpr std::int64_t leastRowsOfLargeTable = 200;

/// The percentage of `rows` rows that the automatic strategy holds out, if any.
std::optional<int> automaticPercent(std::int64_t rows) {
  // Both limits belong to the upper band: 49 rows give nothing, 50 to 199 rows give 10, and 200
  // rows or more give 5.
  if (rows < leastRowsToValidate) return std::nullopt;
  return rows < leastRowsOfLargeTable ? 10 : 5;
}

/// The numbers of the rows that hold each distinct cell of `column`, in the order of first appearance.
std::vector<std::vector<std::int64_t>> rowsByClass(const VxUntypedColumn& column) {
  // Pairs each cell with its row number, so that grouping by cell can collect the numbers. For the
  // cells a, b, a the lists are 0, 2 and 1.
  const VxDataTable numbered{{"class", column}, {"row", VxUntypedColumn(Range(0, column.count()))}};
  const VxDataTable classes =
      numbered.group("class", {{{VxDataTable::Aggregator::Operations::sequenceMerge()}, "row"}});
  // The name is what `request` builds from the source "row" and the suffix of a sequence merge;
  // the two have to change together.
  const VxUntypedColumn lists(classes.getImpl().column("rowSequenceMerge"));
  return VxDataColumn<std::vector<std::int64_t>>::from(lists).toArray();
}

}  // namespace

std::pair<VxDataTable, VxDataTable> VxDataTable::randomSplit(double fraction, std::int64_t seed) const {
  // A failed table comes back as both halves, which keeps its own error instead of the general one
  // below.
  if (!isValid()) return {*this, *this};
  if (const auto parts = _attempt([&] { return getImpl().split(fraction, seed); }))
    return {VxDataTable(parts->first), VxDataTable(parts->second)};
  const VxDataTable failed(QuenfoldError::generic("Unable to randomly split the DataTable"));
  return {failed, failed};
}

// Nothing means that no rows are to be held out. A strategy without a ratio is the automatic one,
// and its seed is not consulted.
std::optional<_SplitDraw> _splitDraw(const VxSplitStrategy& strategy, std::int64_t rows) {
  if (!strategy.ratio()) {
    const std::optional<int> percent = automaticPercent(rows);
    if (!percent) return std::nullopt;
    // Dividing by 100.0 keeps the fraction: 10 becomes 0.1, where whole-number division would give
    // 0.
    return _SplitDraw{*percent / 100.0, defaultSeed};
  }
  return _SplitDraw{*strategy.ratio(), strategy.seed().value_or(defaultSeed)};
}

VxDataTable::ValidationSplit VxDataTable::randomSplit(const VxSplitStrategy& strategy) const {
  // Only the automatic choice is logged. It is worked out from the same row count as in
  // `_splitDraw`, so the message and the split agree.
  if (!strategy.ratio()) {
    const std::optional<int> percent = automaticPercent(size().rows);
    log(percent ? "Automatic split: " + std::to_string(*percent) + "% of data is being used for validation."
                : "Automatic split: no validation data generated because training table is too small.",
        KBLogType::info);
  }
  const std::optional<_SplitDraw> draw = _splitDraw(strategy, size().rows);
  // Too few rows: there is no validation table, and training keeps the whole table.
  if (!draw) return {std::nullopt, *this};
  // The order counts: the first table of the pair becomes the validation part, the second the
  // training part.
  const auto [validation, remaining] = randomSplit(draw->ratio, draw->seed);
  return {validation, remaining};
}

VxDataTable VxDataTable::randomSample(double fraction, std::int64_t seed) const {
  return derived([&](const QNFTable& table) { return table.sample(fraction, seed); });
}

VxDataTable VxDataTable::stratifiedSplit(const std::vector<double>& proportions, const std::string& on,
                                         std::int64_t seed) const {
  _RandomUtilities::SeededRandomNumberGenerator generator(seed);
  return stratifiedSplit(proportions, on, generator);
}

VxDataTable VxDataTable::partitioned(const std::vector<double>& proportions, const std::string& on,
                                     _RandomDraws draw) const {
  // Thrown straight to the caller, not stored in the result. A failed table has no column names
  // and so ends here too.
  if (!columnNames().contains(on)) throw QuenfoldError::generic("Selected column not in Data Table.");
  // One entry for each row, zero at first, so a row that lands in none of the parts below would
  // count as part 0.
  std::vector<std::int64_t> partition(size().rows);
  for (const std::vector<std::int64_t>& rows : rowsByClass(untypedColumn(on))) {
    const auto parts = _randomSplit(rows, proportions, draw);
    // Parts are numbered by their place in the answer: if a class with rows 0 and 2 is split into
    // 2 and 0, row 2 gets part 0 and row 0 gets part 1.
    for (std::int64_t part = 0; part < std::ssize(parts); ++part)
      for (const std::int64_t row : parts[part]) partition[row] = part;
  }
  VxDataTable result = *this;
  result.addColumn(partition, "partition");
  return result;
}

}  // namespace quenfold
