#pragma once

#include <cstdint>
#include <functional>

#include <quenfold/Wrappers/QNFFeatureValue.hpp>
#include <quenfold/Wrappers/QNFFeatureValueType.hpp>
#include <quenfold/Wrappers/_CoreObject.hpp>

namespace quenfold {

class QNFPlot;

/// A column in the core: values of one type, any of which may be undefined. No operation changes a column.
/// All but `type` and `size` throw `QuenfoldError::generic` for what the core refuses, and for a negative count,
/// bound or index.
class QNFColumn : public _CoreObject<uq_colra, __QNFDestroyColumn> {
 public:
  using _CoreObject::_CoreObject;

  /// Makes one value of another. Its argument is only lent for the call.
  using Transform = std::function<QNFFeatureValue(const QNFFeatureValue&)>;

  /// The values of `list`, from which the core takes the type.
  explicit QNFColumn(const QNFSequence& list);
  /// The same, except that an empty list gives an empty column of `type`.
  QNFColumn(const QNFSequence& list, QNFFeatureValueType type);
  /// `count` copies of `value`.
  [[nodiscard]] static QNFColumn repeating(const QNFFeatureValue& value, std::int64_t count);
  /// The integers from `lowerBound` up to, but without, `upperBound`.
  [[nodiscard]] static QNFColumn range(std::int64_t lowerBound, std::int64_t upperBound);
  /// The values of `first`, then those of `second`.
  [[nodiscard]] static QNFColumn concatenating(const QNFColumn& first, const QNFColumn& second);

  /// The type of the values.
  [[nodiscard]] QNFFeatureValueType type() const;
  /// The number of values.
  [[nodiscard]] std::int64_t size() const;
  /// The value at `index`.
  [[nodiscard]] QNFFeatureValue value(std::int64_t index) const;
  /// Makes the core finish whatever work on this column it has put off.
  void materialize() const;

  /// The values that `mask` selects.
  [[nodiscard]] QNFColumn apply(const QNFColumn& mask) const;
  /// A column of `type` with what `transform` makes of each value, in order and on this thread. With `skipUndefined`,
  /// undefined values stay so without a call. What `transform` throws ends the work and is thrown from here.
  [[nodiscard]] QNFColumn apply(Transform transform, QNFFeatureValueType type, bool skipUndefined) const;

  /// @name Derived columns
  /// @{

  /// A new column from this one; the core function of the same task says how. Throws `QuenfoldError` if it fails.
  [[nodiscard]] QNFColumn prefix(std::uint64_t count) const;
  [[nodiscard]] QNFColumn suffix(std::uint64_t count) const;
  [[nodiscard]] QNFColumn sorted(bool increasing) const;
  [[nodiscard]] QNFColumn dropMissingValues() const;
  [[nodiscard]] QNFColumn fillMissing(const QNFFeatureValue& value) const;
  [[nodiscard]] QNFColumn dropDuplicates() const;
  [[nodiscard]] QNFColumn copy() const;
  [[nodiscard]] QNFColumn toType(QNFFeatureValueType type) const;
  [[nodiscard]] QNFColumn sample(double fraction, std::uint64_t seed) const;
  /// @}

  /// @name Statistics
  /// @{

  /// They skip undefined values.
  [[nodiscard]] QNFFeatureValue sum() const;
  [[nodiscard]] QNFFeatureValue min() const;
  [[nodiscard]] QNFFeatureValue max() const;
  [[nodiscard]] QNFFeatureValue mean() const;
  [[nodiscard]] QNFFeatureValue stdev() const;
  /// @}

  /// The core's summary of the column, as a text value.
  [[nodiscard]] QNFFeatureValue description() const;
  /// A chart of the values.
  [[nodiscard]] QNFPlot plot() const;
  /// A chart with these values along the horizontal axis and those of `y` along the vertical.
  [[nodiscard]] QNFPlot plotXAgainst(const QNFColumn& y) const;
};

/// @name Element-wise operators
/// @{

/// Arithmetic and comparisons take two columns, or a column and a value on either side; logic takes two columns.
#define QUENFOLD_DECLARE_OPERATOR(symbol)                                                       \
  [[nodiscard]] QNFColumn operator symbol(const QNFColumn& left, const QNFColumn& right);       \
  [[nodiscard]] QNFColumn operator symbol(const QNFColumn& left, const QNFFeatureValue& right); \
  [[nodiscard]] QNFColumn operator symbol(const QNFFeatureValue& left, const QNFColumn& right);
QUENFOLD_DECLARE_OPERATOR(+)
QUENFOLD_DECLARE_OPERATOR(-)
QUENFOLD_DECLARE_OPERATOR(*)
QUENFOLD_DECLARE_OPERATOR(/)
QUENFOLD_DECLARE_OPERATOR(<)
QUENFOLD_DECLARE_OPERATOR(>)
QUENFOLD_DECLARE_OPERATOR(<=)
QUENFOLD_DECLARE_OPERATOR(>=)
QUENFOLD_DECLARE_OPERATOR(==)
QUENFOLD_DECLARE_OPERATOR(!=)
#undef QUENFOLD_DECLARE_OPERATOR
[[nodiscard]] QNFColumn operator&&(const QNFColumn& left, const QNFColumn& right);
[[nodiscard]] QNFColumn operator||(const QNFColumn& left, const QNFColumn& right);
/// @}

}  // namespace quenfold
