/*
 * Exercises the untyped column from construction to description, with failures treated as values
 * that a column carries. Many tests are tables that pair a column built in place with the cells or
 * the failure text expected of it, and one loop then compares them through cellsOf or reasonOf. A
 * failed column can still be queried and used in further operations, which pass its error on;
 * materialize is where that error is thrown. The tests share no state beyond the aliases and one
 * constant.
 */
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

#include "Cells.hpp"

namespace quenfold::test {
namespace {

using testing::HasSubstr;
using Column = VxUntypedColumn;
using Sequence = VxDataValue::SequenceType;
using Type = VxDataValue::ValueType;

// A closed range ending here has no exclusive end that fits in 64 bits, so the cases using it
// expect a failure instead of an overflow.
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

static_assert(std::ranges::random_access_range<Column> && std::ranges::sized_range<Column>);
// Assignment is for lvalues only, so writing to a column returned by value does not compile
// instead of changing a temporary that is then lost.
static_assert(std::is_assignable_v<Column&, Column> && !std::is_assignable_v<Column, Column>);

// The type is stated beside the cells because an empty column has no cells to show it: an empty
// vector of strings must still be a string column. Booleans arrive as the ints 1 and 0.
TEST(UntypedColumn, IsMadeOfCellsValuesAndRanges) {
  const struct {
    Column column;
    Type type;
    Cells cells;
  } cases[] = {
      {{missing, 1.5, missing}, Type::double_, {missing, 1.5, missing}},
      {{"a", "b"}, Type::string, {"a", "b"}},
      {std::vector{true, false}, Type::int_, {1, 0}},
      {std::vector<std::string>(), Type::string, {}},
      {std::vector<std::optional<double>>(2), Type::double_, {missing, missing}},
      {std::vector<std::vector<int>>{{1, 2}, {}}, Type::sequence, {Sequence{1, 2}, Sequence()}},
      {std::vector{Celsius{4}}, Type::double_, {4.0}},
      {std::views::iota(0, 5) | std::views::filter([](int n) { return n % 2; }), Type::int_, {1, 3}},
      {Column(Range(2, 5)), Type::int_, {2, 3, 4}},
      {Column(Range::closed(2, 4)), Type::int_, {2, 3, 4}},
      {Column::repeating("x", 2), Type::string, {"x", "x"}},
      {Column::repeating(0, 0), Type::int_, {}},
      {Column::doubles({1, missing}), Type::double_, {1.0, missing}},
      {Column::ints({"12"}), Type::int_, {12}},
      {Column::strings({12}), Type::string, {"12"}},
  };
  for (const auto& [column, type, cells] : cases) {
    EXPECT_EQ(column.type(), type) << column;
    EXPECT_EQ(cellsOf(column), cells);
  }
}

TEST(UntypedColumn, CarriesWhatWentWrongInsteadOfThrowing) {
  const Column numbers{1, 2, 3};
  // A bad length is reported ahead of the column's own error: the suffix of an invalid column
  // complains about -1, not about the column.
  const std::pair<Column, std::string> cases[] = {
      {Column(), "Column initialized as invalid"},
      {{1, missing, 2.0}, "DataValues must all have the same type."},
      {std::vector{~std::uint64_t{0}}, "too large"},
      {Column::repeating(1, -1), "count must not be negative"},
      {Column(Range(-1, 3)), "lower bound must not be negative"},
      {Column(Range::closed(0, largest)), "largest integer"},
      {Column(Range::from(3)), "needs an upper bound"},
      {Column::ints({"twelve"}), "row 0 cannot be converted"},
      {numbers.prefix(0), "A length of at least one must be specified."},
      {Column().suffix(-1), "A length of at least one must be specified."},
      {numbers[Range(2, 4)], "DataTable has no column named \"col\""},
      {numbers[Range::through(largest)], "largest integer"},
      {numbers[Column()], "Column initialized as invalid"},
  };
  for (const auto& [column, reason] : cases) EXPECT_THAT(reasonOf(column), HasSubstr(reason));
  // A mask must have as many rows as the column, and two against three gives an invalid result.
  // The inner parentheses keep the macro from splitting at the comma.
  EXPECT_FALSE((numbers[Column{1, 0}].isValid()));
}

TEST(UntypedColumn, AnInvalidOneGivesFixedAnswersAndHandsItsErrorOn) {
  const Column invalid(QuenfoldError::io("Gone."));
  EXPECT_EQ(invalid.count(), -1);
  EXPECT_EQ(invalid.type(), Type::invalid);
  EXPECT_FALSE(invalid[0].isValid());
  EXPECT_TRUE(invalid.toArray().empty());
  EXPECT_FALSE(invalid.ints());
  EXPECT_EQ(invalid.description(), "Gone.");
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return invalid.materialize(); }), "Gone.");
  // Where both operands are invalid, as in the first case and the sum with Column(), the error of
  // the left one must win. The last two cases put the invalid column on the right.
  for (const Column& derived : std::initializer_list<Column>{
           invalid[Column()], invalid[Range::from(0)], invalid.dropMissing(), invalid.fillMissing(0),
           invalid.dropDuplicates(), invalid.prefix(), invalid.sort(), invalid.copy(), Column::doubles(invalid),
           invalid.mapTo<double>(), invalid.map([](const VxDataValue&) { return 1; }), invalid + Column(),
           Column{1} * invalid, 3 < invalid})
    EXPECT_EQ(derived._result.failure(), invalid._result.failure());
}

TEST(UntypedColumn, SelectsAndReordersRows) {
  // The missing cell and the repeated 3 let one column show filtering, filling, removal of
  // duplicates and sorting.
  const Column column{3, missing, 1, 3, 2};
  // In the mask 0, 1, missing, 7, 0 a nonzero cell keeps its row and a missing one drops it, so
  // rows 1 and 3 remain. Duplicates keep their first occurrence, and sorting puts missing last in
  // both directions.
  const std::pair<Column, Cells> cases[] = {
      {column[Column{0, 1, missing, 7, 0}], {missing, 3}},
      {column[Range(2, 4)], {1, 3}},
      {column[Range::closed(2, 4)], {1, 3, 2}},
      {column[Range::from(3)], {3, 2}},
      {column[Range::upTo(0)], {}},
      {column[Range::through(0)], {3}},
      {column.prefix(2), {3, missing}},
      {column.suffix(2), {3, 2}},
      {column.prefix(), column.toArray()},
      {column.dropMissing(), {3, 1, 3, 2}},
      {column.fillMissing(0), {3, 0, 1, 3, 2}},
      {column.dropDuplicates(), {3, missing, 1, 2}},
      {column.sort(), {1, 2, 3, 3, missing}},
      {column.sort(false), {3, 3, 2, 1, missing}},
      {column.copy().materialize(), column.toArray()},
  };
  for (const auto& [result, cells] : cases) EXPECT_EQ(cellsOf(result), cells);
  EXPECT_FALSE(column[-1].isValid() || column[5].isValid());
}

TEST(UntypedColumn, AppendsOnlyItsOwnKindAndLeavesCopiesAlone) {
  Column column{1, 2};
  const Column earlier = column;
  // The column is both source and target here, so it must add its original two rows once and not
  // chase its own growing end.
  column.append(column);
  EXPECT_EQ(cellsOf(column), (Cells{1, 2, 1, 2}));
  EXPECT_EQ(cellsOf(earlier), (Cells{1, 2}));
  // A double does not fit an int column, which turns the column itself invalid. The invalid append
  // that follows must leave this first error in place.
  column.append({0.5});
  column.append(Column());
  EXPECT_EQ(reasonOf(column), "The types of the elements in both columns must match");
}

TEST(UntypedColumn, MapsAtOnceAndInRowOrder) {
  const Column column{1, missing, 4};
  Cells seen;
  // The captured unique_ptr makes the function move-only, so map must take it without copying. Row
  // 1 is missing because map skips missing cells, row 2 because the function returned nothing for
  // 4.
  const VxDataColumn<std::string> named =
      column.map([&, owned = std::make_unique<int>()](const VxDataValue& cell) mutable {
        seen.push_back(cell);
        return cell == 1 ? std::optional("one") : std::nullopt;
      });
  EXPECT_EQ(seen, (Cells{1, 4}));
  EXPECT_EQ(cellsOf(named), (Cells{"one", missing, missing}));
  // Unlike map, mapMissing also hands over the missing cell, whose isValid gives the 0.
  EXPECT_EQ(cellsOf(column.mapMissing(&VxDataValue::isValid)), (Cells{1, 0, 1}));
  EXPECT_EQ(Column(column.map(&VxDataValue::doubleValue)).type(), Type::double_);
}

TEST(UntypedColumn, AMapStopsAtWhatItsFunctionThrowsAndCarriesIt) {
  int calls = 0;
  const auto mapped = Column{1, 2, 3}.map([&](const VxDataValue&) {
    // The throw comes on the second of three cells, so a count of 2 shows that the third is never
    // visited.
    if (++calls == 2) throw std::domain_error("No twos.");
    return 0;
  });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reasonOf(mapped), "No twos.");
  // The exception keeps its own type while stored and is not turned into a QuenfoldError.
  EXPECT_THROW(static_cast<void>(mapped.materialize()), std::domain_error);
}

TEST(UntypedColumn, MapsToTheTypesThatHaveAConversion) {
  const Column lists{missing, Sequence{"a"}};
  // Conversion to an integer cuts toward zero, so -2.9 becomes -2 and not -3.
  EXPECT_EQ(cellsOf(Column{2.9, -2.9}.mapTo<std::int64_t>()), (Cells{2, -2}));
  EXPECT_EQ(lists.mapTo<std::vector<std::string>>()[1], std::vector<std::string>{"a"});
  // The first row alone is missing and leaves nothing to convert, so this succeeds, while the same
  // mapping of both rows is refused below because of "a".
  EXPECT_EQ(lists.prefix(1).mapTo<std::vector<std::int64_t>>().count(), 1);
  // An unsupported target type is reported even for an invalid column, so that refusal takes
  // precedence over the column's own error.
  const std::pair<Column, std::string> refusals[] = {
      {lists.mapTo<std::vector<std::int64_t>>(),
       "Unable to map Elements in the given SequenceType to type Array<Int>."},
      {Column().mapTo<bool>(), "Unable to map to type Bool."},
      {Column().mapTo<std::int32_t>(), "Unable to map to type Int32."},
      {lists.mapTo<std::vector<std::uint8_t>>(), "Unable to map to type Array<UInt8>."},
      {lists.mapTo<std::map<std::string, std::vector<bool>>>(),
       "Unable to map to type Dictionary<String, Array<Bool>>."},
      {lists.mapTo<VxDataValue::MultiArrayType>(), "Unable to map to type MultiArrayType."},
      {lists.mapTo<Celsius>(), "Unable to map to type Celsius."},
  };
  for (const auto& [column, reason] : refusals) EXPECT_EQ(reasonOf(column), reason);
}

TEST(UntypedColumn, DescribesItsFirstTenCells) {
  // Ten cells are printed in full and the eleventh becomes an ellipsis. The space before the line
  // break belongs to the text, as the comparison is exact.
  const std::pair<Column, std::string> cases[] = {
      {Column(Range(0, 10)), "ValueType: Int \nValues:        [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]"},
      {Column(Range(0, 11)), "ValueType: Int \nValues:        [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, ...]"},
      {{"a", missing}, "ValueType: String \nValues:        [a, Missing]"},
      {{Sequence{1.0}}, "ValueType: Sequence \nValues:        [[DataValue(1.0)]]"},
      {Cells(), "ValueType: Missing \nValues:        []"},
  };
  for (const auto& [column, text] : cases) EXPECT_EQ(column.description(), text);
  EXPECT_EQ(Column{"a"}.underlyingColumn()->debugDescription(),
            "ElementType: String \nValues:      [DataValue(\"a\")]");

  const Mirror mirror = Column{0.5}.customMirror();
  // The any_cast needs the exact stored type, so the count must be held as a 64-bit integer;
  // another integer type would throw.
  EXPECT_EQ(std::any_cast<std::int64_t>(mirror.children.at(0).value), 1);
  EXPECT_EQ(std::any_cast<Type>(mirror.children.at(1).value), Type::double_);
}

}  // namespace
}  // namespace quenfold::test
