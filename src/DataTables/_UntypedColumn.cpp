/*
 * Wraps a core column whose element type is known only at run time. Most operations translate
 * types and arguments, call the core and wrap the column that comes back, leaving the receiver as
 * it was. Arithmetic, comparison and logic on columns and scalars all meet in one template,
 * `computed`. The checks made here, on cell types and on appended columns, throw a type error
 * before the core is asked to combine anything.
 */
#include <ranges>

#include <quenfold/DataTables/_UntypedColumn.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {
namespace {

using MathOp = _UntypedColumn::MathOp;
using ValueType = VxDataValue::ValueType;

QNFColumn integersOf(const Range& range) {
  const auto [lowerBound, upperBound] = range.relativeTo(std::nullopt);
  return QNFColumn::range(lowerBound, upperBound);
}

template <class Left, class Right>
QNFColumn computed(MathOp op, const Left& a, const Right& b) {
  // The comparisons give a column too, with one result per row, rather than a single bool.
  switch (op) {
    case MathOp::add: return a + b;
    case MathOp::sub: return a - b;
    case MathOp::div: return a / b;
    case MathOp::mult: return a * b;
    case MathOp::eq: return a == b;
    case MathOp::ne: return a != b;
    case MathOp::lt: return a < b;
    case MathOp::gt: return a > b;
    case MathOp::le: return a <= b;
    case MathOp::ge: return a >= b;
    case MathOp::and_:
    case MathOp::or_:
      // Logic needs a column on both sides. For a column and a scalar this statement is discarded
      // at compile time, and control leaves the switch for the throw below.
      if constexpr (std::same_as<Left, Right>) return op == MathOp::and_ ? a && b : a || b;
  }
  throw QuenfoldError::type("Operator not supported.");
}

// Missing cells are named by their type, and sequences use their plain form; the remaining kinds
// use the debug form.
std::string plainText(const VxDataValue& cell) {
  if (!cell.isValid()) return description(ValueType::invalid);
  const auto list = cell.sequenceValue();
  return list ? list->description() : cell.debugDescription();
}

template <class TextOf>
std::string firstCells(const _UntypedColumn& column, TextOf textOf) {
  // The range yields row numbers only, so a cell is fetched from the core just when the preview
  // asks for its text.
  return forms::preview(std::views::iota(std::int64_t{0}, column.count()),
                        [&](std::int64_t row) { return std::invoke(textOf, column.valueAtIndex(row)); });
}

}  // namespace

_UntypedColumn::_UntypedColumn(const Range& range) : impl_(integersOf(range)) {}

_UntypedColumn _UntypedColumn::repeating(const VxDataValue& value, std::int64_t count) {
  return _UntypedColumn(QNFColumn::repeating(value.featureValue(), count));
}

// Call it for the cells in turn with one `seen` that starts as invalid. The first typed cell sets
// it, and missing cells pass. With Int, missing, Double, `seen` becomes Int, the second cell is
// accepted and the third throws.
void _UntypedColumn::requireOneKind(const VxDataValue& cell, ValueType& seen) {
  if (seen == ValueType::invalid) seen = cell.type();
  if (cell.isValid() && cell.type() != seen) throw QuenfoldError::type("DataValues must all have the same type.");
}

QNFColumn _UntypedColumn::columnOf(const QNFSequence& list, ValueType type) {
  const QNFColumn column(list, featureValueType(type));
  // A list without a single typed value can come back as an undefined column despite the type
  // asked for. The cast gives it that type, so that later type comparisons, as in `appending`,
  // still work.
  const bool isAllMissing = column.type() == QNFFeatureValueType::undefined;
  return isAllMissing ? column.toType(featureValueType(type)) : column;
}

ValueType _UntypedColumn::type() const { return valueTypeOf(impl_.type()); }

std::int64_t _UntypedColumn::count() const { return impl_.size(); }

std::string _UntypedColumn::description() const {
  return "ValueType: " + quenfold::description(type()) + " \nValues:        " + firstCells(*this, plainText);
}

std::string _UntypedColumn::debugDescription() const {
  return "ElementType: " + quenfold::description(type()) +
         " \nValues:      " + firstCells(*this, &VxDataValue::description);
}

VxDataValue _UntypedColumn::valueAtIndex(std::int64_t index) const { return VxDataValue(impl_.value(index)); }

void _UntypedColumn::materialize() const { impl_.materialize(); }

_UntypedColumn _UntypedColumn::appending(const _UntypedColumn& other) const {
  // No conversion is tried: an Int column does not take a Double column, even if its numbers are
  // whole.
  if (type() != other.type()) throw QuenfoldError::type("The types of the elements in both columns must match");
  return _UntypedColumn(QNFColumn::concatenating(impl_, other.impl_));
}

// The caller states the type of the result, as it cannot be read off the transform. Note that the
// core takes the last two arguments in the opposite order.
_UntypedColumn _UntypedColumn::map(QNFColumn::Transform transform, bool skipUndefined, ValueType outputType) const {
  return _UntypedColumn(impl_.apply(std::move(transform), featureValueType(outputType), skipUndefined));
}

_UntypedColumn _UntypedColumn::fillMissing(const QNFFeatureValue& value) const {
  return _UntypedColumn(impl_.fillMissing(value));
}

_UntypedColumn _UntypedColumn::filter(const _UntypedColumn& mask) const {
  return _UntypedColumn(impl_.apply(mask.impl_));
}

_UntypedColumn _UntypedColumn::prefix(std::uint64_t count) const { return _UntypedColumn(impl_.prefix(count)); }
_UntypedColumn _UntypedColumn::suffix(std::uint64_t count) const { return _UntypedColumn(impl_.suffix(count)); }
_UntypedColumn _UntypedColumn::sorted(bool increasing) const { return _UntypedColumn(impl_.sorted(increasing)); }
_UntypedColumn _UntypedColumn::dropMissingValues() const { return _UntypedColumn(impl_.dropMissingValues()); }
_UntypedColumn _UntypedColumn::dropDuplicates() const { return _UntypedColumn(impl_.dropDuplicates()); }
_UntypedColumn _UntypedColumn::copy() const { return _UntypedColumn(impl_.copy()); }
_UntypedColumn _UntypedColumn::toType(QNFFeatureValueType type) const { return _UntypedColumn(impl_.toType(type)); }

_UntypedColumn _UntypedColumn::perform(MathOp op, const _UntypedColumn& a, const _UntypedColumn& b) {
  return _UntypedColumn(computed(op, a.impl_, b.impl_));
}

_UntypedColumn _UntypedColumn::performRightScalar(MathOp op, const _UntypedColumn& a, const VxDataValue& b) {
  return _UntypedColumn(computed(op, a.impl_, b.featureValue()));
}

// Kept apart from performRightScalar because the side matters for subtraction, division and
// ordering: with scalar 10 and a cell of 4, this gives 6, the other -6.
_UntypedColumn _UntypedColumn::performLeftScalar(MathOp op, const VxDataValue& a, const _UntypedColumn& b) {
  return _UntypedColumn(computed(op, a.featureValue(), b.impl_));
}

}  // namespace quenfold
