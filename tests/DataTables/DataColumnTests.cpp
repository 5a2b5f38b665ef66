/*
 * Tests typed columns: reading them out of untyped ones, transforming, mapping, summing up and
 * printing them. One rule runs through the cases: a missing or foreign cell is nothing when asked
 * for singly, but the type's default, such as 0 or false, when the column is walked as a range.
 */
#include <limits>

#include "Cells.hpp"

namespace quenfold::test {
namespace {

using testing::ElementsAre;
using Ints = VxDataColumn<std::int64_t>;
using Doubles = VxDataColumn<double>;

static_assert(std::ranges::random_access_range<Ints> && !std::is_assignable_v<Ints, Ints>);
// Deduction widens the literals from `int` to the 64-bit type that cells hold.
static_assert(std::same_as<decltype(VxDataColumn{1, 2}), Ints>);
static_assert(std::same_as<decltype(VxDataColumn(std::vector{0.5})), Doubles>);

TEST(DataColumn, ReadsMissingAndForeignCellsAsNothingOrTheDefault) {
  const VxUntypedColumn cells{7, missing};
  const Ints integers = *cells.ints();
  EXPECT_EQ(integers.element(0), 7);
  // Index 1 is a missing cell and index 2 lies past the end; both answer nothing.
  EXPECT_FALSE(integers.element(1) || integers.element(2));
  EXPECT_THAT(integers, ElementsAre(7, 0));
  EXPECT_THAT(cells.column<bool>()->toArray(), ElementsAre(true, false));
  // `doubles` gives nothing for a column of integers. `from` accepts it and reads its cells as
  // foreign, hence 0.0, whereas the converting constructor makes 7.0 of 7.
  EXPECT_FALSE(cells.doubles());
  EXPECT_THAT(Doubles::from(cells), ElementsAre(0.0, 0.0));
  EXPECT_THAT(Doubles(integers), ElementsAre(7.0, 0.0));
  EXPECT_TRUE(Ints().toArray().empty());
}

TEST(DataColumn, KeepsItsTypeThroughEveryTransformation) {
  Doubles column = Doubles::repeating(2, 2);
  column.append(std::vector<std::optional<double>>{missing, 5.0, 1.0});
  // Step by step: 2, 2, 3, 5, 1 after filling; 5, 3, 2, 1 without the duplicate and in descending
  // order; 5, 3, 2 as the prefix; 3, 2 as its suffix.
  EXPECT_THAT(column.fillMissing(3).dropDuplicates().sort(false).prefix(3).suffix(2), ElementsAre(3.0, 2.0));
  EXPECT_THAT(column[column > 1][Range::from(1)].dropMissing().copy(), ElementsAre(2.0, 5.0));
  EXPECT_EQ(cellsOf(Doubles::repeating(VxDataValue(), 2)), (Cells{missing, missing}));
}

TEST(DataColumn, MapsElementsToWhateverTheFunctionAnswers) {
  const auto words = *VxUntypedColumn{"ab", missing, ""}.strings();
  const Ints lengths = words.map([](const std::string& word) { return word.size(); });
  // `map` leaves a missing cell missing without calling the function, so it stays distinct from
  // the empty word of length 0.
  EXPECT_EQ(cellsOf(lengths), (Cells{2, missing, 0}));
  EXPECT_EQ(cellsOf(words.mapMissing([](auto word) { return word.value_or("?"); })), (Cells{"ab", "?", ""}));
  // The cells are strings, foreign to `Ints`, so the function has nothing to map and three missing
  // cells result.
  EXPECT_EQ(cellsOf(Ints::from(words).map([](std::int64_t n) { return n; })), Cells(3));
  EXPECT_THAT(Doubles{4}.map([](double degrees) { return Celsius{degrees}; }).map(&Celsius::degrees), ElementsAre(4.0));
}

TEST(DataColumn, StatisticsSkipMissingCellsOrGiveNothing) {
  const Ints numbers = Ints::from({1, missing, 5});
  EXPECT_EQ(numbers.sum(), 6);
  EXPECT_EQ(numbers.min(), 1);
  EXPECT_EQ(numbers.max(), 5);
  EXPECT_EQ(numbers.mean(), 3.0);
  // Divides by the number of present cells, 2: both lie 2 away from the mean 3, which gives 2.0.
  EXPECT_EQ(numbers.std(), 2.0);
  EXPECT_EQ(Doubles(numbers).sum(), 6.0);
  EXPECT_FALSE(Doubles::from(numbers).sum());
  EXPECT_FALSE(Ints().sum());
  EXPECT_FALSE(numbers[numbers > 5].min());
  // A sum that overflows gives nothing instead of wrapping round.
  EXPECT_FALSE((Ints{std::numeric_limits<std::int64_t>::max(), 1}.sum()));
}

TEST(DataColumn, DescribesItsFirstTenElements) {
  // A valid column without elements prints as brackets, and a default-constructed one as invalid.
  const std::pair<std::string, std::string> cases[] = {
      {Ints::from(VxUntypedColumn(Range::closed(1, 12))).description(), "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...]"},
      {VxDataColumn<std::string>{"a", "b"}.description(), R"(["a", "b"])"},
      {Doubles::from({"a"}).description(), R"(["0.0"])"},
      {VxDataColumn{true, false}.description(), "[true, false]"},
      {VxDataColumn<std::vector<int>>{{1, 2}, {}}.description(), "[[1, 2], []]"},
      {Ints(std::vector<int>()).description(), "[]"},
      {Ints().description(), "Column initialized as invalid"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace quenfold::test
