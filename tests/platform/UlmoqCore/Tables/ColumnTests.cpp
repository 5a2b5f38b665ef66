/*
 * Checks columns and the functions on them: operators, statistics, sorting, selection, sampling
 * and conversion. Most tests are tables of cases that build columns with `columnOf` and compare
 * the resulting cells. Where 1 and 1.0, or two spellings of a text, must be told apart, they
 * compare through `spelling`, and elsewhere through `==`. Missing cells run through nearly all the
 * cases, because each operation has its own rule for them.
 */
#include <cmath>
#include <set>

#include "Cells.hpp"
#include "Tables/Operators.hpp"
#include "Tables/Sampling.hpp"
#include "Tables/Selection.hpp"
#include "Tables/Sorting.hpp"
#include "Tables/Statistics.hpp"

namespace quenfold::ulmoq {
namespace {

// A double can't hold this number and rounds it up to 2^63, so cases that use it reveal any detour
// through doubles.
constexpr std::int64_t greatestInt = std::numeric_limits<std::int64_t>::max();

TEST(Column, KeepsEveryKindOfCellThroughTakingSlicingAndAppending) {
  const std::vector<List> cases{
      {1, none, -3, greatestInt},
      {none, 0.5, NAN, -0.0},
      {"", "b", none, decomposedE},
      {List{1, 2}, none, List{}, List{2.0, 3.5}},
      {List{"a", none}, List{List{1}, List{"b", 2.0}}, none, List{1, 1.0, "c"}},
      {Dictionary{{"a", 1}, {2, List{3}}}, Dictionary{}, none, Dictionary{{"a", 0.5}}},
      {NdArray({2, 1}, {1, 2}), none, NdArray({1}, {3}), none},
      {none, none, none, none},
  };
  for (const List& cells : cases) {
    const Column column = columnOf(cells);
    EXPECT_EQ(spelling(cellsOf(column)), spelling(cells));
    // The slice holds cells 1 to 3 of the original. Row numbers count within the slice, so 2 means
    // cell 3, and `noRow` gives a missing cell.
    EXPECT_EQ(spelling(cellsOf(column.slice(1, 4).take(Rows{2, noRow, 0, 2}))),
              spelling({cells[3], none, cells[1], cells[3]}));
    // `noRow` reads nothing from the column, so it works even on an empty one.
    EXPECT_EQ(cellsOf(column.slice(2, 2).take(Rows{noRow})), List{none});
    EXPECT_EQ(spelling(cellsOf(column.slice(0, 1).appending(column.slice(1, 4)))), spelling(cells));
    // Starts without a type and grows by one cell at a time. A column that begins with missing
    // cells has to take its type from the first cell that has one.
    Column grown;
    for (const Value& cell : cells) grown = grown.appending(columnOf({cell}));
    EXPECT_EQ(spelling(cellsOf(grown)), spelling(cells));
    EXPECT_EQ(grown.type(), column.type());
  }
}

TEST(Column, AppendsWithoutCopyingEachTimeOrDisturbingOtherColumns) {
  Column texts;
  std::set<const void*> buffers;
  for (int index = 0; index < 1000; ++index) {
    // Keeping the older column alive means that an append has to respect a second owner of the
    // same cells.
    const Column before = texts;
    texts = before.appending(columnOf({std::to_string(index)}));
    // Appends to `before` a second time, after `texts` has already grown from it. The rival must
    // get its own last cell and leave that of `texts` alone, which the next check confirms.
    ASSERT_EQ(before.appending(columnOf({"rival"})).text(before.size()), "rival");
    ASSERT_EQ(texts.text(before.size()), std::to_string(index));
    buffers.insert({texts.codes().data(), texts.pool().bytes().data()});
  }
  // Copying at every step would show up as far more buffers than this in 1,000 appends.
  EXPECT_LT(buffers.size(), 50);
}

TEST(Column, MixesIntegersAndDoublesAsDoubles) {
  EXPECT_EQ(spelling(cellsOf(columnOf({1, none, 2.5, 3}))), spelling({1.0, none, 2.5, 3.0}));
  EXPECT_EQ(spelling(cellsOf(columnOf({1}).appending(columnOf({0.5})))), spelling({1.0, 0.5}));
}

TEST(Operators, FollowTheRulesForTypesAndMissingCells) {
  struct Case {
    List left;
    const char* symbol;
    List right, result;
  };
  // Some results need exact rules. The greatest Int and the one below it would be equal as
  // doubles. An e with a separate accent sorts after "f", as its composed form does, though its
  // first byte is smaller. `&` and `|` go by truth and not by bits, so 2 & 4 is 1, and a missing
  // side stays open unless the other settles it: none & 0 is 0 and none | 1 is 1.
  const std::vector<Case> cases{
      {{1, none, 3}, "+", {2, greatestInt, none}, {3, none, none}},
      {{1, 2}, "-", {0.5, 2.0}, {0.5, 0.0}},
      {{3, -4}, "*", {5, 2}, {15, -8}},
      {{7, 4, 1}, "/", {2, 2, 0}, {3.5, 2.0, INFINITY}},
      {{"a", none}, "+", {"b", "c"}, {"ab", none}},
      {{greatestInt - 1, 2, none}, "<", {greatestInt, 2, 3}, {1, 0, none}},
      {{1, 2}, ">=", {1.5, 2.0}, {0, 1}},
      {{decomposedE, "a"}, ">", {"f", "b"}, {1, 0}},
      {{decomposedE, "b"}, "<=", {composedE, "a"}, {1, 0}},
      {{decomposedE, "a", none}, "==", {composedE, "b", none}, {1, 0, none}},
      {{List{1, 2}, List{1}}, "==", {List{1.0, 2.0}, List{2}}, {1, 0}},
      {{1, 2}, "!=", {"1", none}, {1, none}},
      {{1, 0, none, none, 2}, "&", {1, 1, 0, 1, 4}, {1, 0, 0, none, 1}},
      {{0, 0, none, none}, "|", {0, 1, 0, 1}, {0, 1, none, 1}},
      {{none}, "<", {"a"}, {none}},
  };
  for (const auto& [left, symbol, right, result] : cases) {
    SCOPED_TRACE(spelling(left) + symbol + spelling(right));
    EXPECT_EQ(spelling(cellsOf(combined(columnOf(left), symbol, columnOf(right)))), spelling(result));
    // Each row is tried again with a single value on one side and then on the other, which must
    // agree with the result for whole columns.
    for (std::size_t row = 0; row < result.size(); ++row) {
      EXPECT_EQ(combined(columnOf(left).slice(row, row + 1), symbol, right[row])[0], result[row]);
      EXPECT_EQ(combined(left[row], symbol, columnOf(right).slice(row, row + 1))[0], result[row]);
    }
  }
}

TEST(Statistics, SkipMissingCells) {
  // The first sum passes the greatest Int on the way but fits in the end. The second would lose
  // its 1.0 if simply added from left to right. The deviation divides by the count: 1e9 + 1 and
  // 1e9 + 5 both lie 2 from their mean, so it is 2.
  const std::vector<std::tuple<Statistic, List, Value>> cases{
      {sumsOf, {greatestInt, 1, none, -2}, greatestInt - 1},
      {sumsOf, {1e100, 1.0, -1e100}, 1.0},
      {sumsOf, {1.0, INFINITY}, INFINITY},
      {sumsOf, {}, 0.0},
      {meansOf, {1, none, 2}, 1.5},
      {meansOf, {none}, none},
      {deviationsOf, {1e9 + 1, none, 1e9 + 5}, 2.0},
      {minimaOf, {3, none, -1}, -1},
      {maximaOf, {"f", decomposedE, none}, decomposedE},
      {maximaOf, {}, none},
  };
  for (const auto& [statistic, cells, result] : cases)
    EXPECT_EQ(spelling({overall(statistic, columnOf(cells))}), spelling({result})) << spelling(cells);
}

TEST(Sorting, IsStableWithMissingCellsLast) {
  const Column reals = columnOf({0.0, none, NAN, -INFINITY, -0.0, -1.5});
  // NaN ranks above every number, and the equal 0.0 and -0.0 keep their order in both directions.
  // Descending is thus no plain reversal, and the missing cell stays last.
  EXPECT_EQ(sortedRows(reals, true), (Rows{3, 5, 0, 4, 2, 1}));
  EXPECT_EQ(sortedRows(reals, false), (Rows{2, 0, 4, 5, 3, 1}));
  EXPECT_EQ(sortedRows(columnOf({composedE, none, "f", decomposedE, ""}), true), (Rows{4, 2, 0, 3, 1}));
}

TEST(Selection, MasksFillsAndDropsCells) {
  const Column column = columnOf({1, none, 3, 1, none});
  // Any number but zero keeps a row, while a zero or a missing cell in the mask drops it.
  EXPECT_EQ(cellsOf(masked(column, columnOf({1, 2, 0, none, 0}))), (List{1, none}));
  EXPECT_EQ(cellsOf(withoutMissing(column)), (List{1, 3, 1}));
  // The filler 7.0 fits an Int exactly and becomes 7, so the column keeps its type.
  EXPECT_EQ(spelling(cellsOf(filledMissing(column, 7.0))), spelling({1, 7, 3, 1, 7}));
  EXPECT_EQ(cellsOf(filledMissing(repeated(none, 2), "a")), (List{"a", "a"}));
  EXPECT_EQ(cellsOf(distinct(column)), (List{1, none, 3}));
  // The first of equal cells is kept. Zeros of either sign count as equal, and so do all NaNs.
  EXPECT_EQ(cellsOf(distinct(columnOf({0.0, NAN, -0.0, -NAN}))), (List{0, NAN}));
  EXPECT_EQ(cellsOf(distinct(columnOf({List{1}, List{}, List{1.0}, none}))), (List{List{1}, List{}, none}));
}

TEST(Sampling, DrawsAnExactShareWithTheSameChanceForEachRow) {
  std::vector<int> draws(10);
  for (std::uint64_t seed = 0; seed < 2000; ++seed) {
    const Rows rows = sampledRows(draws.size(), 0.25, seed);
    // A quarter of ten rows is 2.5, which becomes 3 whatever the seed.
    ASSERT_EQ(rows.size(), 3);
    for (const Row row : rows) ++draws[row];
  }
  // Each row is expected in 3 of 10 places of 2,000 draws, or 600 times. The standard deviation is
  // about 20, so 80 allows almost four of them.
  for (const int count : draws) EXPECT_NEAR(count, 600, 80);

  const auto [drawn, others] = randomSplit({{"row", integerRange(0, 10)}}, 0.3, 5);
  // The split must draw the same rows as `sampledRows` with the same share and seed, and the two
  // parts together must cover all ten.
  EXPECT_EQ(cellsOf(drawn.column("row")), cellsOf(integerRange(0, 10).take(sampledRows(10, 0.3, 5))));
  EXPECT_EQ(distinct(drawn.appending(others)).rowCount(), 10);
}

TEST(Sampling, KeepsTheFirstHeldRowOfEachClassThatWouldBeHeldOutWhole) {
  // Rows of the classes a a b c c d, and of one beyond the classes.
  const std::vector<std::uint32_t> classes{0, 0, 1, 2, 2, 3, 9};
  const std::pair<Rows, Rows> cases[] = {
      {{1, 2, 3, 4}, {1, 4}},  // b and c would vanish: their first held rows stay
      {{1, 3}, {1, 3}},        // every class keeps a row: nothing changes
      {{1, 3, 5}, {1, 3}},     // the one row of d stays
      {{0, 1, 6}, {1, 6}},     // a keeps one row; a row of no class is held as drawn
      {{}, {}},
  };
  // The 4 is the number of classes, so class 9 lies beyond them and its row needs no protection.
  for (const auto& [held, expected] : cases) EXPECT_EQ(keepingEveryClass(held, classes, 4), expected);
}

TEST(Conversion, GivesWhatFitsAndOtherwiseAMissingCell) {
  // Reals lose their fraction towards zero, and 1e19 is beyond an Int. The long text is 2^53 + 1,
  // which would lose its last digit if it were read as a double first.
  const std::vector<std::tuple<List, Type, List>> cases{
      {{2.9, -2.9, none, NAN, 1e19}, Type::integer, {2, -2, none, none, none}},
      {{"12", "1.5", "x", "", "9007199254740993"}, Type::integer, {12, 1, none, none, 9007199254740993}},
      {{"12", "+1e3", "[1]"}, Type::real, {12.0, 1000.0, none}},
      {{1.0, 0.1}, Type::text, {"1.0", "0.1"}},
      {{"[1, \"a\"]", "{}", "[1"}, Type::list, {List{1, "a"}, none, none}},
      {{"{\"a\": 1}"}, Type::dictionary, {Dictionary{{"a", 1}}}},
      {{List{1, 2.5}, List{"a"}}, Type::array, {NdArray({2}, {1, 2.5}), none}},
      {{NdArray({1, 2}, {1, 2})}, Type::list, {Value(List{1.0, 2.0})}},
  };
  for (const auto& [cells, type, result] : cases) {
    const Column column = converted(columnOf(cells), type, OnFailure::missing);
    EXPECT_EQ(spelling(cellsOf(column)), spelling(result));
    EXPECT_EQ(column.type(), type);
  }
}

TEST(Column, RefusesWhatMakesNoSense) {
  const Column integers = columnOf({1, greatestInt});
  const Column texts = columnOf({"1", "x"});
  // The greatest Int stands in row 1, so that row is the one to overflow: adding 1 passes the
  // upper end by one, and -2 minus it passes the lower end by one. A share of NaN is neither below
  // 0 nor above 1, so it has to be refused by a check that doesn't rest on those two comparisons.
  expectRefusals({
      {"Int and of type String", [&] { (void)integers.appending(texts); }},
      {"overflows an Int in row 1", [&] { (void)combined(integers, "+", Value(1)); }},
      {"overflows an Int in row 1", [&] { (void)combined(Value(-2), "-", integers); }},
      {"overflows an Int in row 1", [&] { (void)combined(integers, "*", integers); }},
      {"sum overflows", [&] { (void)overall(sumsOf, integers); }},
      {"2 and 1 rows", [&] { (void)combined(integers, "<", head(integers, 1)); }},
      {"does not take values of type Int and String", [&] { (void)combined(integers, "<", texts); }},
      {"no operator '%'", [&] { (void)combined(integers, "%", integers); }},
      {"takes numbers", [&] { (void)overall(meansOf, texts); }},
      {"mask has 1 rows", [&] { (void)masked(texts, tail(integers, 1)); }},
      {"must hold numbers", [&] { (void)masked(integers, texts); }},
      {"cannot be filled", [&] { (void)filledMissing(integers, 0.5); }},
      {"in row 1 cannot be converted", [&] { (void)converted(texts, Type::real); }},
      {"have an order", [&] { (void)sortedRows(columnOf({Dictionary{}}), true); }},
      {"from 0 to 1", [&] { (void)sampledRows(2, NAN, 1); }},
      {"at most", [&] { (void)repeated(1, std::uint64_t{1} << 60); }},
      {"no range", [&] { (void)integerRange(3, 2); }},
  });
}

}  // namespace
}  // namespace quenfold::ulmoq
