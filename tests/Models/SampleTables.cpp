/*
 * Makes tables whose targets follow from their features by a fixed rule, so that a model has
 * something real to learn. The same seed gives the same rows again. The second function places a
 * chosen cell exactly where a split will hold it out.
 */
#include "Models/SampleTables.hpp"

#include <Kembrik/Random.hpp>

namespace quenfold::test {

VxDataTable shapesTable(std::int64_t rows, std::uint64_t seed) {
  kembrik::Random random(seed);
  std::vector<VxDataValue> xs, ns, colours, amounts, sizes;
  for (std::int64_t row = 0; row < rows; ++row) {
    // Rows 7, 27, 47 and so on lack "x", so a table of 40 rows has two gaps and one of 3 rows has
    // none. The amount then counts x as 0 and is 1 for red or -1 for blue.
    const bool isKnown = row % 20 != 7;
    const double x = isKnown ? random.uniform(-1, 1) : 0;
    const bool isRed = random.below(2) == 0;
    const double amount = 3 * x + (isRed ? 1 : -1);
    xs.push_back(isKnown ? VxDataValue(x) : VxDataValue());
    ns.emplace_back(random.below(5));
    colours.emplace_back(isRed ? "red" : "blue");
    amounts.emplace_back(amount);
    sizes.emplace_back(amount > 0 ? "large" : "small");
  }
  return {{"x", xs}, {"n", ns}, {"colour", colours}, {"amount", amounts}, {"size", sizes}};
}

VxDataTable withCellHeldOutBy(VxDataTable table, const VxSplitStrategy& strategy, const std::string& name,
                              const VxDataValue& cell) {
  // Splitting a table of bare row numbers reveals which row is held out. This carries over to the
  // real table only because the split goes by the number of rows and the strategy, not by the
  // cells.
  const VxDataTable numbered{{"row", VxUntypedColumn(Range(0, table.size().rows))}};
  const std::int64_t held = numbered.randomSplit(strategy).validation.value().column<std::int64_t>("row")[0];
  const VxUntypedColumn column = table[name];
  std::vector<VxDataValue> cells;
  for (std::int64_t row = 0; row < column.count(); ++row) cells.push_back(row == held ? cell : column[row]);
  table[name] = VxUntypedColumn(cells);
  return table;
}

}  // namespace quenfold::test
