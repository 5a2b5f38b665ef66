#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/DataTables/VxUntypedColumn.hpp>

/// @file
/// Operators that work on every row of a column at once. The other operand is a column of the same length, or one value
/// on either side.
///
///     auto bodyMass = people["weight"] / (people["height"] * people["height"]);
///     auto chosen = people[bodyMass > 25 && people["town"] == "Ghent"];
///
/// - Integers and doubles mix as doubles. Integer overflow is an error.
/// - Dividing untyped integers gives doubles. Typed integers stay integers: that double loses its fraction.
/// - `+` also joins the texts of untyped columns.
/// - A comparison gives a mask, which holds the integers 1 and 0. `==` and `!=` work on every kind of cell, lists
///   included; the other four on numbers and texts.
/// - Missing cells pass through arithmetic and comparisons, and select nothing in a mask.
/// - `&&` and `||` take two masks, and always evaluate both. A missing cell passes through unless the other decides.
/// - Nothing throws. The result carries the error of the left operand, else of the right, else of the operation.
/// - The result is typed unless an operand is an untyped column or a `VxDataValue`. Typed
///   operands that do not go together, such as numbers and a text, do not compile.

namespace quenfold {

/// @name What an operand holds in each row
/// @{

/// `VxDataValue` stands for a type that is known only at run time.
template <class Operand>
struct _Row : _Element<Operand> {};
template <_Column Operand>
struct _Row<Operand> : _Element<typename Operand::value_type> {};
/// The type of what `Operand` holds in each row.
template <class Operand>
using _RowOf = typename _Row<Operand>::type;
/// @}

/// @name The operands that go together
/// @{

/// Whether the two can stand on either side of an operator: a column, and a column or a cell.
template <class Left, class Right>
concept _Operands = (_Column<Left> && (_Column<Right> || _CellSource<Right>)) || (_Column<Right> && _CellSource<Left>);
template <class Left, class Right>
concept _Untyped = std::same_as<_RowOf<Left>, VxDataValue> || std::same_as<_RowOf<Right>, VxDataValue>;
template <class Left, class Right>
concept _Arithmetic =
    _Operands<Left, Right> && (_Untyped<Left, Right> || (_Number<_RowOf<Left>> && _Number<_RowOf<Right>>));
template <class Left, class Right>
concept _Comparable =
    _Arithmetic<Left, Right> || (_Operands<Left, Right> && dataValueType<_RowOf<Left>> == dataValueType<_RowOf<Right>>);
template <class Operand>
concept _Mask = _Column<Operand> && (std::same_as<_RowOf<Operand>, bool> || std::same_as<_RowOf<Operand>, VxDataValue>);
/// @}

/// `left op right`, without types.
template <class Left, class Right>
VxUntypedColumn _performed(_UntypedColumn::MathOp op, const Left& left, const Right& right) {
  const auto resultOf = [](const VxUntypedColumn& column) { return column._result; };
  if constexpr (!_Column<Right>)
    return VxUntypedColumn(
        unaryDo(resultOf(left), [&](auto& a) { return _UntypedColumn::performRightScalar(op, a, right); }));
  else if constexpr (!_Column<Left>)
    return VxUntypedColumn(
        unaryDo(resultOf(right), [&](auto& b) { return _UntypedColumn::performLeftScalar(op, left, b); }));
  else
    return VxUntypedColumn(
        binaryDo(resultOf(left), resultOf(right), [&](auto& a, auto& b) { return _UntypedColumn::perform(op, a, b); }));
}

/// `left op right`, with the type that the operands give it.
template <_UntypedColumn::MathOp op, class Left, class Right>
auto _combined(const Left& left, const Right& right) {
  using enum _UntypedColumn::MathOp;
  VxUntypedColumn result = _performed(op, left, right);
  if constexpr (_Untyped<Left, Right>)
    return result;
  else if constexpr (op != add && op != sub && op != mult && op != div)
    return VxDataColumn<bool>::from(result);
  else if constexpr (op == div && _Integer<_RowOf<Left>> && _Integer<_RowOf<Right>>)
    return result.mapTo<std::int64_t>();
  else
    return VxDataColumn<std::common_type_t<_RowOf<Left>, _RowOf<Right>>>::from(result);
}

/// @name The operators
/// @{

/// Defines `symbol` for the operands that meet the constraint, as the core operation `op`.
#define QUENFOLD_DEFINE_OPERATOR(symbol, op, ...)              \
  template <class Left, class Right>                           \
    requires __VA_ARGS__                                       \
  auto operator symbol(const Left& left, const Right& right) { \
    return _combined<_UntypedColumn::MathOp::op>(left, right); \
  }
QUENFOLD_DEFINE_OPERATOR(+, add, _Arithmetic<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(-, sub, _Arithmetic<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(*, mult, _Arithmetic<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(/, div, _Arithmetic<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(==, eq, _Comparable<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(!=, ne, _Comparable<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(<, lt, _Comparable<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(>, gt, _Comparable<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(<=, le, _Comparable<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(>=, ge, _Comparable<Left, Right>)
QUENFOLD_DEFINE_OPERATOR(&&, and_, _Mask<Left>&& _Mask<Right>)
QUENFOLD_DEFINE_OPERATOR(||, or_, _Mask<Left>&& _Mask<Right>)
#undef QUENFOLD_DEFINE_OPERATOR
/// @}

}  // namespace quenfold
