/*
 * Tests the column operators from three sides: which operand types compile, what comes out cell by
 * cell, and what happens to operands that cannot be combined. Expected cells are read through
 * `cellsOf`, which also fails the test for an invalid column, while refusals are looked for in the
 * column itself, since the operators report them there and do not throw.
 */
#include <functional>
#include <limits>

#include "Cells.hpp"

namespace quenfold::test {
namespace {

using Column = VxUntypedColumn;
using Ints = VxDataColumn<std::int64_t>;
using Sequence = VxDataValue::SequenceType;

// A missing operator makes the concept false instead of stopping the build, so the assertions
// below can demand its absence.
template <class Left, class Right>
concept Adds = requires(Left left, Right right) { left + right; };
template <class Left, class Right>
concept Compares = requires(Left left, Right right) { left == right; };
template <class Left, class Right>
concept Conjoins = requires(Left left, Right right) { left&& right; };

static_assert(Adds<Ints, double> && !Adds<Ints, std::string> && !Compares<Ints, std::string>);
static_assert(Conjoins<Column, VxDataColumn<bool>> && !Conjoins<Column, bool> && !Conjoins<Ints, Ints>);

/// Compares all three forms of an operator with what it does to plain numbers.
template <class Operator>
void expectElementWise(Operator apply) {
  // The cells lie below, at and above the scalar 4, so swapped operands show: 1 - 4 is not 4 - 1.
  // The missing cell must stay missing in each form.
  const Column column{1.0, 4.0, missing, 8.0};
  const Cells columnFirst{apply(1.0, 4.0), apply(4.0, 4.0), missing, apply(8.0, 4.0)};
  EXPECT_EQ(cellsOf(apply(column, Column::repeating(4, 4))), columnFirst);
  EXPECT_EQ(cellsOf(apply(column, 4)), columnFirst);
  EXPECT_EQ(cellsOf(apply(4, column)), (Cells{apply(4.0, 1.0), apply(4.0, 4.0), missing, apply(4.0, 8.0)}));
}

TEST(ColumnOperators, KeepTheOrderOfTheirOperands) {
  [](auto... operators) { (expectElementWise(operators), ...); }(
      std::plus(), std::minus(), std::multiplies(), std::divides(), std::equal_to(), std::not_equal_to(), std::less(),
      std::greater(), std::less_equal(), std::greater_equal());
}

TEST(ColumnOperators, TakeLiteralsContainersAndCells) {
  const Column numbers{0, 1, 2, 3};
  const Column names{"Ada", "Bo"};
  // A comparison gives cells of 1 and 0, which then serve as a mask: `numbers > 0 && numbers < 3`
  // is 0, 1, 1, 0 and keeps 1 and 2.
  const std::pair<Column, Cells> cases[] = {
      {numbers == 0, {1, 0, 0, 0}},
      {numbers + true, {1, 2, 3, 4}},
      {numbers / 2, {0.0, 0.5, 1.0, 1.5}},
      {numbers[numbers > 0 && numbers < 3], {1, 2}},
      {numbers[numbers < 0.5 || *numbers.ints() == 3], {0, 3}},
      {"Bo" == names, {0, 1}},
      {names == VxDataValue("Bo"), {0, 1}},
      {std::string("Dear ") + names, {"Dear Ada", "Dear Bo"}},
      {Column{Sequence{1, 2}, Sequence{1}} == std::vector{1, 2}, {1, 0}},
  };
  for (const auto& [column, cells] : cases) EXPECT_EQ(cellsOf(column), cells);
}

TEST(ColumnOperators, KeepTheTypesOfTypedOperands) {
  const Ints numbers{7, -7};
  // Typed integers divide toward zero, 7 / 2 to 3 and -7 / 2 to -3, where the untyped column above
  // turns 1 / 2 into 0.5.
  const Ints quotients = numbers / 2;
  const VxDataColumn<double> halves = numbers * 0.5;
  const VxDataColumn<bool> mask = numbers > 0 && halves > quotients;
  EXPECT_EQ(cellsOf(quotients), (Cells{3, -3}));
  EXPECT_EQ(cellsOf(halves), (Cells{3.5, -3.5}));
  EXPECT_EQ(cellsOf(mask), (Cells{1, 0}));
}

TEST(ColumnOperators, CarryRefusals) {
  const Column numbers{1, 2};
  // In order: a sum beyond 2^63 - 1, a scalar that no signed 64-bit integer holds, text against
  // integers, columns of unequal length, and an integer division by zero.
  for (const Column& refused : {numbers + std::numeric_limits<std::int64_t>::max(), numbers + ~std::uint64_t{0},
                                numbers - "text", numbers + Column{1}, Column(Ints{1} / 0)})
    EXPECT_FALSE(refused.isValid()) << refused;

  const _UntypedColumn live = *numbers.underlyingColumn();
  EXPECT_EQ(messageOf([&] { return _UntypedColumn::performLeftScalar(_UntypedColumn::MathOp::or_, 1, live); }),
            "Operator not supported.");
}

}  // namespace
}  // namespace quenfold::test
