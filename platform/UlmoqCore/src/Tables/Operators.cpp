/*
 * Computes one column from two operands and an operator symbol. The `combined` functions wrap
 * columns and single values as operands, `Operation` gives typeless operands a type, and `result`
 * picks the computation by symbol and types. Except in division, two integer operands are computed
 * as integers, while other pairs of numbers go through reals. A row of the result is missing if
 * either cell is, save where one operand of & or | settles it alone.
 */
#include "Tables/Operators.hpp"

#include <functional>
#include <string>

#include "Tables/ColumnBuilder.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// A column, or a column of one cell that stands in every row.
struct Operand {
  Column cells;
  // Set for a single value: `cells` then has one cell, and `indexOf` leads every row to it.
  bool isConstant = false;

  [[nodiscard]] Type type() const { return cells.type(); }
  [[nodiscard]] std::size_t indexOf(std::size_t row) const { return isConstant ? 0 : row; }
  [[nodiscard]] bool isMissing(std::size_t row) const { return cells.isMissing(indexOf(row)); }
  [[nodiscard]] Value value(std::size_t row) const { return cells[indexOf(row)]; }
};

/// Calls `body` with a function from a row to the operand's element there.
template <class Element, class Body>
auto reading(const Operand& operand, std::span<const Element> elements, const Body& body) {
  // The choice is made once, before the loop. `body` is instantiated for both kinds of reader, so
  // no row has to test `isConstant`.
  if (operand.isConstant) return body([constant = elements.front()](std::size_t) { return constant; });
  return body([elements](std::size_t row) { return elements[row]; });
}

class Operation {
 public:
  Operation(Operand left, std::string_view symbol, Operand right)
      : left_(std::move(left)),
        right_(std::move(right)),
        symbol_(symbol),
        size_((left_.isConstant ? right_ : left_).cells.size()) {
    // An operand without a type has only missing cells, and goes with any other.
    if (left_.type() == Type::undefined)
      left_.cells = left_.cells.widened(right_.type() == Type::undefined ? Type::integer : right_.type());
    // By now the left operand has a type, so two typeless operands both become integers.
    if (right_.type() == Type::undefined) right_.cells = right_.cells.widened(left_.type());
  }

  [[nodiscard]] Column result() const {
    // Has to come before the arithmetic, which takes only numbers.
    if (symbol_ == "+" && bothAre(Type::text)) return joinedTexts();
    if (symbol_ == "+")
      return arithmetic(std::plus(), [](auto a, auto b, auto* sum) { return __builtin_add_overflow(a, b, sum); });
    if (symbol_ == "-")
      return arithmetic(std::minus(), [](auto a, auto b, auto* rest) { return __builtin_sub_overflow(a, b, rest); });
    if (symbol_ == "*")
      return arithmetic(std::multiplies(),
                        [](auto a, auto b, auto* product) { return __builtin_mul_overflow(a, b, product); });
    // Integers too are divided as reals, so 7 / 2 is 3.5.
    if (symbol_ == "/") return Column::ofReals(ofReals<double>(std::divides()), validity());
    if (symbol_ == "<") return compared(std::less());
    if (symbol_ == ">") return compared(std::greater());
    if (symbol_ == "<=") return compared(std::less_equal());
    if (symbol_ == ">=") return compared(std::greater_equal());
    if (symbol_ == "==") return equated(std::equal_to());
    if (symbol_ == "!=") return equated(std::not_equal_to());
    if (symbol_ == "&") return logical(std::logical_and(), false);
    if (symbol_ == "|") return logical(std::logical_or(), true);
    throw Error("There is no operator '{}'.", symbol_);
  }

 private:
  [[nodiscard]] bool bothAre(Type type) const { return left_.type() == type && right_.type() == type; }
  [[nodiscard]] bool areNumbers() const { return left_.cells.isNumeric() && right_.cells.isNumeric(); }
  [[nodiscard]] bool arePresent(std::size_t row) const { return !left_.isMissing(row) && !right_.isMissing(row); }
  [[nodiscard]] bool mayBeMissing() const {
    return !left_.cells.validity().empty() || !right_.cells.validity().empty();
  }

  [[nodiscard]] Validity validity() const {
    // An empty validity stands for a column without missing cells, and the result keeps that form.
    if (!mayBeMissing()) return {};
    return generated<std::uint8_t>(size_, [this](std::size_t row) { return arePresent(row); });
  }

  template <class Result, class Element, class Function>
  [[nodiscard]] RawVector<Result> zipped(std::span<const Element> left, std::span<const Element> right,
                                         Function function) const {
    // Nesting the two readers gives each mix of column and constant a loop of its own.
    const auto withRight = [&](auto leftAt) {
      return reading(right_, right, [&](auto rightAt) {
        return generated<Result>(size_, [=](std::size_t row) { return function(leftAt(row), rightAt(row)); });
      });
    };
    return reading(left_, left, withRight);
  }

  template <class Result, class Function>
  [[nodiscard]] RawVector<Result> ofReals(Function function) const {
    if (!areNumbers())
      throw Error("The operator {} does not take values of type {} and {}.", symbol_, nameOf(left_.type()),
                  nameOf(right_.type()));
    // What `widened` returns lives until the end of this statement, and by then `zipped` has read
    // the spans and made a vector of its own.
    return zipped<Result>(left_.cells.widened(Type::real).reals(), right_.cells.widened(Type::real).reals(), function);
  }

  template <class Predicate>
  [[nodiscard]] RawVector<std::int64_t> truthsOfNumbers(Predicate predicate) const {
    // Integers are compared as they are, because doubles cannot tell 2^53 from 2^53 + 1.
    if (bothAre(Type::integer)) return zipped<std::int64_t>(left_.cells.integers(), right_.cells.integers(), predicate);
    return ofReals<std::int64_t>(predicate);
  }

  template <class Function, class Overflows>
  [[nodiscard]] Column arithmetic(Function function, Overflows overflows) const {
    if (!bothAre(Type::integer)) return Column::ofReals(ofReals<double>(function), validity());
    const auto exactly = [&, left = left_.cells.integers(), right = right_.cells.integers()](std::size_t row) {
      std::int64_t result = 0;
      // A missing cell still holds some number, and an overflow that comes from it must not throw.
      // With both cells present, 9223372036854775807 + 1 does throw. The row in the message counts
      // from 0.
      if (overflows(left[left_.indexOf(row)], right[right_.indexOf(row)], &result) && arePresent(row))
        throw Error("The operator {} overflows an Int in row {}.", symbol_, row);
      return result;
    };
    return Column::ofIntegers(generated<std::int64_t>(size_, exactly), validity());
  }

  template <class Predicate>
  [[nodiscard]] Column compared(Predicate predicate) const {
    if (!bothAre(Type::text)) return Column::ofIntegers(truthsOfNumbers(predicate), validity());
    const Column left = left_.cells.compacted();
    const Column right = right_.cells.compacted();
    // Both sides are compared as `composed` gives them. `groupingOf` does the same, so a change
    // here alone could make == and grouping disagree about equal texts.
    const TextPool leftPool = left.pool().composed();
    const TextPool rightPool = right.pool().composed();
    return truths([&](std::size_t row) {
      return predicate(leftPool[left.codes()[left_.indexOf(row)]], rightPool[right.codes()[right_.indexOf(row)]]);
    });
  }

  template <class Predicate>
  [[nodiscard]] Column equated(Predicate predicate) const {
    // Other types and mixtures are compared as `Value`s. So == takes a text and an integer, for
    // which < throws.
    if (areNumbers() || bothAre(Type::text)) return compared(predicate);
    return truths([&](std::size_t row) { return predicate(left_.value(row), right_.value(row)); });
  }

  /// Asks `holds` only about rows in which both cells are present.
  [[nodiscard]] Column truths(kembrik::FunctionRef<bool(std::size_t)> holds) const {
    // `holds` is called only within this statement, so a `FunctionRef`, which owns nothing, can
    // refer to a lambda of the caller. Rows with a missing cell get 0 and are marked by the
    // validity.
    return Column::ofIntegers(
        generated<std::int64_t>(size_, [&](std::size_t row) { return arePresent(row) && holds(row); }), validity());
  }

  /// An operand that is `decisive` settles the result, whatever a missing one holds.
  template <class Predicate>
  [[nodiscard]] Column logical(Predicate predicate, bool decisive) const {
    // Computed for missing cells too, from whatever they hold. Where the other operand decides,
    // both truth values lead to the same result; the remaining rows of this kind are marked
    // missing below.
    RawVector<std::int64_t> results = truthsOfNumbers(predicate);
    const auto decides = [decisive](const Operand& operand, std::size_t row) {
      return !operand.isMissing(row) && (operand.cells.number(operand.indexOf(row)) != 0) == decisive;
    };
    // A missing cell & 0 is known to be 0, and a missing cell | 1 to be 1, while a missing cell &
    // 1 or | 0 stays missing.
    const auto isKnown = [&](std::size_t row) {
      return arePresent(row) || decides(left_, row) || decides(right_, row);
    };
    return Column::ofIntegers(std::move(results), generated<std::uint8_t>(mayBeMissing() ? size_ : 0, isKnown));
  }

  [[nodiscard]] Column joinedTexts() const {
    ColumnBuilder builder(Type::text);
    // Reused from row to row, so that its memory is kept.
    std::string text;
    for (std::size_t row = 0; row < size_; ++row) {
      if (arePresent(row))
        builder.appendText(
            text.assign(left_.cells.text(left_.indexOf(row))).append(right_.cells.text(right_.indexOf(row))));
      else
        builder.append(Value());
    }
    return std::move(builder).finish();
  }

  Operand left_;
  Operand right_;
  std::string_view symbol_;
  std::size_t size_;
};

Operand constant(const Value& value) { return {columnOf({value}), true}; }

}  // namespace

Column combined(const Column& left, std::string_view symbol, const Column& right) {
  // `Operation` takes its size from the left operand, so a shorter right column would be read past
  // its end.
  if (left.size() != right.size())
    throw Error("The operator {} takes columns of one length, not of {} and {} rows.", symbol, left.size(),
                right.size());
  return Operation({left}, symbol, {right}).result();
}

Column combined(const Column& left, std::string_view symbol, const Value& right) {
  return Operation({left}, symbol, constant(right)).result();
}

// The operands keep their sides, since their order matters for symbols such as -, / and <, and in
// joining texts.
Column combined(const Value& left, std::string_view symbol, const Column& right) {
  return Operation(constant(left), symbol, {right}).result();
}

}  // namespace quenfold::ulmoq
