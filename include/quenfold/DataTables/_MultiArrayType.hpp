#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <Inferra/VxMultiArray.hpp>

#include <quenfold/DataTables/VxDataValueConvertible.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>

namespace quenfold {

/// `VxDataValue::MultiArrayType`: an n-dimensional array of doubles. Copies share one `VxMultiArray`.
class _MultiArrayType {
 public:
  /// An array with no elements.
  _MultiArrayType() = default;
  /// Shares `array` if it holds doubles, and otherwise copies its numbers into one that does.
  explicit _MultiArrayType(const VxMultiArray& array);
  /// A new array of doubles with one extent for each dimension, its elements zeros, packed in row-major order.
  /// Throws `KBError` for a negative extent, or a shape too large to allocate.
  ///
  ///     VxDataValue::MultiArrayType matrix({2, 3});
  explicit _MultiArrayType(const std::vector<std::int64_t>& shape);

  /// The array that is held.
  [[nodiscard]] const VxMultiArray& vxMultiArray() const { return contents_; }
  /// The same as `vxMultiArray`.
  [[nodiscard]] const VxMultiArray& _contents() const { return contents_; }

  /// The element at `position`, counted in row-major order. Throws `KBError` if there is none.
  [[nodiscard]] double operator[](std::int64_t position) const { return contents_[position]; }
  /// The element at one place in each dimension. Throws `KBError` if there is none.
  [[nodiscard]] double operator[](const std::vector<std::int64_t>& index) const { return contents_[index]; }

  /// Compares as `VxMultiArray::isEqual` does.
  friend bool operator==(const _MultiArrayType&, const _MultiArrayType&) = default;

  /// @name The array's own texts
  /// @{

  /// The array's shape and elements, as `VxMultiArray` describes them.
  [[nodiscard]] std::string description() const { return contents_.description(); }
  [[nodiscard]] std::string debugDescription() const { return contents_.debugDescription(); }
  /// @}

  /// @name Conversions
  /// @{

  /// `from` gives nothing for a value of another kind.
  static constexpr _ValueType dataValueType = _ValueType::multiArray;
  [[nodiscard]] static std::optional<_MultiArrayType> from(const VxDataValue& cell);
  [[nodiscard]] static std::optional<_MultiArrayType> from(const QNFFeatureValue& value);
  [[nodiscard]] VxDataValue dataValue() const;
  [[nodiscard]] QNFFeatureValue featureValue() const;
  /// @}

 private:
  VxMultiArray contents_;
};

}  // namespace quenfold
