// Columns of several blocks, which take the parallel paths, against plain loops.

#include <Kembrik/Random.hpp>

#include "Cells.hpp"
#include "Tables/Join.hpp"
#include "Tables/Selection.hpp"
#include "Tables/Sorting.hpp"
#include "Tables/Statistics.hpp"

namespace quenfold::ulmoq {
namespace {

// Two full blocks and a short one, so that block borders and an incomplete last block are both
// met.
constexpr std::size_t manyRows = 2 * rowsPerBlock + 777;

/// Random integers below `bound`, times `spacing`, of which every eleventh is missing.
Column randomIntegers(std::uint64_t bound, std::int64_t spacing = 1, std::size_t count = manyRows) {
  // The generator is built anew from the bound and the row, so a cell does not depend on the order
  // in which rows are drawn.
  const auto draw = [=](std::size_t row) {
    return static_cast<std::int64_t>(kembrik::Random(bound, row).below(bound)) * spacing;
  };
  // The second vector flags the cells that are present: rows 3, 14, 25 and so on are missing.
  return Column::ofIntegers(generated<std::int64_t>(count, draw),
                            generated<std::uint8_t>(count, [](std::size_t row) { return row % 11 != 3; }));
}

/// The group of each row, for rows that are told apart by `key(row)`.
template <class Key>
Rows plainGroups(std::size_t count, const Key& key) {
  std::unordered_map<std::int64_t, Row> groups;
  Rows groupOfRow;
  // The size is read before the insertion, so a new key gets the next free number and a known key
  // keeps its own. Keys 7, 9, 7 give groups 0, 1, 0.
  for (std::size_t row = 0; row < count; ++row)
    groupOfRow.push_back(groups.try_emplace(key(row), groups.size()).first->second);
  return groupOfRow;
}

// Missing cells become -1, which stays apart from real values only while those are not negative or
// cannot equal -1.
std::int64_t keyAt(const Column& integers, std::size_t row) {
  return integers.isMissing(row) ? -1 : integers.integers()[row];
}

TEST(ParallelGrouping, AgreesWithAPlainMapForEachKindOfKey) {
  // The first column has few, dense values; the second spreads up to 20,000 values over a range of
  // about 158 million. Conversion to reals or texts keeps equal cells equal, so one expected
  // result serves the three types.
  for (const Column& integers : {randomIntegers(50), randomIntegers(20'000, 7919)}) {
    const Rows expected = plainGroups(manyRows, [&](std::size_t row) { return keyAt(integers, row); });
    for (const Type type : {Type::integer, Type::real, Type::text})
      EXPECT_TRUE(groupingOf(converted(integers, type)).groupOfRow == expected) << nameOf(type);

    const Column other = randomIntegers(40);
    // The second key lies between -1 and 39, so a factor of 100 keeps different pairs of keys
    // apart.
    EXPECT_TRUE(groupingOf(std::vector{integers, other}, manyRows).groupOfRow ==
                plainGroups(manyRows, [&](std::size_t row) { return keyAt(integers, row) * 100 + keyAt(other, row); }));
  }
}

TEST(ParallelGrouping, OutgrowsItsFirstHashTable) {
  constexpr Row keyCount = 150'000;
  // The last 9000 rows repeat the first 9000 keys, which must still be found after the table has
  // grown. Keys first appear in counting order, so each group number equals its key.
  const Grouping grouping =
      groupingOf(Column::ofReals(generated<double>(keyCount + 9000, [](std::size_t row) { return row % keyCount; })));
  EXPECT_TRUE(grouping.groupOfRow == generated<Row>(keyCount + 9000, [](std::size_t row) { return row % keyCount; }));
}

TEST(ParallelSorting, PutsEachRowAfterThoseThatBelongBeforeIt) {
  // A third of the rows crowd between 1 and about 1 + 1e-12, while the reciprocals of normal
  // numbers reach far out on both sides of zero. Splitting the range evenly would leave very
  // unequal parts.
  const Column skewed = Column::ofReals(generated<double>(manyRows, [](std::size_t row) {
    kembrik::Random random(row);
    return row % 3 == 0 ? 1 + 1e-15 * static_cast<double>(random.below(999)) : 1 / random.normal();
  }));
  const Column texts = converted(randomIntegers(100'000), Type::text);
  for (const auto& [column, increasing] :
       {std::pair{randomIntegers(5), false}, {randomIntegers(1 << 30, -3), true}, {skewed, true}, {texts, false}}) {
    const auto isLess = [&](Row first, Row second) {
      return column.isNumeric() ? column.number(first) < column.number(second)
                                : column.text(first) < column.text(second);
    };
    // This is a strict order. Missing cells come last in either direction, and among themselves by
    // row number. Equal cells keep their row order too, even where the sort is decreasing. A row
    // next to itself counts as out of order, so a repeated row is caught.
    const auto isOutOfOrder = [&](Row first, Row second) {
      if (column.isMissing(first) || column.isMissing(second))
        return !column.isMissing(second) || (column.isMissing(first) && first >= second);
      return isLess(first, second) == isLess(second, first) ? first >= second : isLess(first, second) != increasing;
    };
    const Rows order = sortedRows(column, increasing);
    ASSERT_EQ(order.size(), manyRows);
    EXPECT_TRUE(std::ranges::adjacent_find(order, isOutOfOrder) == order.end()) << nameOf(column.type());
  }
}

TEST(ParallelJoin, AgreesWithAPlainMap) {
  const Column leftKeys = randomIntegers(3000, 7919);
  const Column rightKeys = randomIntegers(2000, 7919, 2500);
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> rightRows;
  // Missing right keys are left out, and a missing left key is looked up as -1, which no right key
  // equals. Missing keys thus never match in the plain version either.
  for (Row row = 0; row < rightKeys.size(); ++row)
    if (!rightKeys.isMissing(row)) rightRows[keyAt(rightKeys, row)].push_back(row);
  std::vector<std::int64_t> lefts, rights;
  for (Row row = 0; row < manyRows; ++row) {
    // The matches must be added before `lefts` is resized: the resize then repeats the left row
    // once for each new match, and adds nothing where there was none.
    for (const std::int64_t match : rightRows[keyAt(leftKeys, row)]) rights.push_back(match);
    lefts.resize(rights.size(), row);
  }

  const Table result = joined({{"key", leftKeys}, {"left", integerRange(0, manyRows)}},
                              {{"key", rightKeys}, {"right", integerRange(0, rightKeys.size())}}, Names{"key"});
  EXPECT_TRUE(std::ranges::equal(result.column("left").integers(), lefts));
  EXPECT_TRUE(std::ranges::equal(result.column("right").integers(), rights));
}

TEST(ParallelStatistics, AgreeWithPlainLoopsAndDoNotDependOnTheThreads) {
  // Missing keys form a group of their own beside the values 0 to 6.
  const Grouping grouping = groupingOf(randomIntegers(7));
  const Column numbers = randomIntegers(1000);
  std::vector<std::int64_t> sums(grouping.groupCount());
  Rows greatest(grouping.groupCount(), noRow);
  for (Row row = 0; row < manyRows; ++row) {
    if (numbers.isMissing(row)) continue;
    sums[grouping.groupOfRow[row]] += keyAt(numbers, row);
    Row& leader = greatest[grouping.groupOfRow[row]];
    // The strict comparison keeps the first of several equal rows, and `extremeRows` has to settle
    // ties in the same way.
    if (leader == noRow || keyAt(numbers, row) > keyAt(numbers, leader)) leader = row;
  }
  EXPECT_TRUE(std::ranges::equal(sumsOf(numbers, grouping).integers(), sums));
  EXPECT_EQ(extremeRows(numbers, grouping, Extreme::greatest), greatest);

  // Floating-point sums depend on the order of addition. These variances are computed before the
  // limit to one thread takes effect, and must then come out exactly equal, not just nearly so.
  const List variances = cellsOf(variancesOf(numbers, grouping));
  const kembrik::ThreadLimit alone(1);
  EXPECT_EQ(cellsOf(variancesOf(numbers, grouping)), variances);
}

TEST(ParallelSelection, KeepsTheMaskedRowsOfEveryBlock) {
  const Column mask = randomIntegers(3);
  std::vector<std::int64_t> kept;
  for (Row row = 0; row < manyRows; ++row)
    if (keyAt(mask, row) > 0) kept.push_back(row);
  EXPECT_TRUE(std::ranges::equal(masked(integerRange(0, manyRows), mask).integers(), kept));
}

}  // namespace
}  // namespace quenfold::ulmoq
