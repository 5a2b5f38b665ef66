#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/Utilities/Range.hpp>
#include <quenfold/Wrappers/QNFColumn.hpp>

namespace quenfold {

/// The live column behind `VxUntypedColumn`, whose members say what each operation does. Here a failure is thrown as a
/// `QuenfoldError`. Nothing changes a column, and copies share it.
class _UntypedColumn {
 public:
  /// The element-wise operations.
  enum class MathOp { add, sub, div, mult, eq, ne, lt, gt, le, ge, and_, or_ };

  /// Shares a core column.
  explicit _UntypedColumn(QNFColumn impl) : impl_(std::move(impl)) {}
  /// The integers of `range`.
  explicit _UntypedColumn(const Range& range);
  /// Cells of one kind, of which any may be missing; or convertible values, whose type also an empty column has.
  template <_CellRange Values>
  explicit _UntypedColumn(Values&& values) : impl_(columnOf(values)) {}
  /// `count` copies of `value`.
  [[nodiscard]] static _UntypedColumn repeating(const VxDataValue& value, std::int64_t count);

  /// The core column.
  [[nodiscard]] const QNFColumn& _impl() const { return impl_; }

  /// @name Questions that never fail
  /// @{

  /// The kind of the cells, the number of rows, and the texts that describe the column.
  [[nodiscard]] VxDataValue::ValueType type() const;
  [[nodiscard]] std::int64_t count() const;
  [[nodiscard]] std::string description() const;
  [[nodiscard]] std::string debugDescription() const;
  /// @}

  /// The cell in row `index`.
  [[nodiscard]] VxDataValue valueAtIndex(std::int64_t index) const;
  /// Makes the core finish whatever work on this column it has put off.
  void materialize() const;

  /// @name Derived columns
  /// @{

  /// A new column, as the member of `VxUntypedColumn` of the same task makes it.
  [[nodiscard]] _UntypedColumn appending(const _UntypedColumn& other) const;
  [[nodiscard]] _UntypedColumn filter(const _UntypedColumn& mask) const;
  [[nodiscard]] _UntypedColumn map(QNFColumn::Transform transform, bool skipUndefined,
                                   VxDataValue::ValueType outputType) const;
  [[nodiscard]] _UntypedColumn prefix(std::uint64_t count) const;
  [[nodiscard]] _UntypedColumn suffix(std::uint64_t count) const;
  [[nodiscard]] _UntypedColumn sorted(bool increasing) const;
  [[nodiscard]] _UntypedColumn dropMissingValues() const;
  [[nodiscard]] _UntypedColumn fillMissing(const QNFFeatureValue& value) const;
  [[nodiscard]] _UntypedColumn dropDuplicates() const;
  [[nodiscard]] _UntypedColumn copy() const;
  [[nodiscard]] _UntypedColumn toType(QNFFeatureValueType type) const;
  /// @}

  /// @name Statistics of the cells that are not missing
  /// @{

  /// The sum, least, greatest, mean or standard deviation of the cells that are not missing, as the core computes it.
  [[nodiscard]] QNFFeatureValue sum() const { return impl_.sum(); }
  [[nodiscard]] QNFFeatureValue minimum() const { return impl_.min(); }
  [[nodiscard]] QNFFeatureValue maximum() const { return impl_.max(); }
  [[nodiscard]] QNFFeatureValue mean() const { return impl_.mean(); }
  [[nodiscard]] QNFFeatureValue stdev() const { return impl_.stdev(); }
  /// @}

  /// @name `a op b` for each row
  /// @{

  /// `and_` and `or_` take two columns.
  [[nodiscard]] static _UntypedColumn perform(MathOp op, const _UntypedColumn& a, const _UntypedColumn& b);
  [[nodiscard]] static _UntypedColumn performRightScalar(MathOp op, const _UntypedColumn& a, const VxDataValue& b);
  [[nodiscard]] static _UntypedColumn performLeftScalar(MathOp op, const VxDataValue& a, const _UntypedColumn& b);
  /// @}

 private:
  /// Throws unless `cell` is missing or of the kind `seen`, which the first cell that is not missing sets.
  static void requireOneKind(const VxDataValue& cell, VxDataValue::ValueType& seen);

  template <class Values>
  static QNFColumn columnOf(Values& values) {
    using Element = _ElementFor<std::ranges::range_value_t<Values>>;
    if constexpr (std::same_as<Element, VxDataValue>) {
      QNFSequence list;
      auto seen = VxDataValue::ValueType::invalid;
      for (const auto& value : values) {
        const VxDataValue& cell = value;
        requireOneKind(cell, seen);
        list.append(cell.featureValue());
      }
      return QNFColumn(list);
    } else {
      return columnOf(featureSequenceOf(values), dataValueType<Element>);
    }
  }
  static QNFColumn columnOf(const QNFSequence& list, VxDataValue::ValueType type);

  QNFColumn impl_;
};

}  // namespace quenfold
