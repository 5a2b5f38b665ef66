#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include <quenfold/DataTables/FeatureValueConvertible.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>
#include <quenfold/Wrappers/_IndexIterator.hpp>

namespace quenfold {

/// `VxDataValue::SequenceType`: an immutable list of cells of any kinds, and a random-access range of them.
/// It lives in the core, so copies are cheap, and each read makes a new cell.
class _SequenceType : public _IndexedCollection<_SequenceType, VxDataValue> {
 public:
  /// An empty list.
  _SequenceType() = default;
  /// The given cells. Throws `QuenfoldError` if containers would nest more than a hundred deep.
  _SequenceType(std::initializer_list<VxDataValue> cells);
  /// The elements of any range of cells or convertible values. Throws likewise.
  template <class Values>
    requires(!std::derived_from<std::remove_cvref_t<Values>, QNFSequence> &&
             !std::same_as<std::remove_cvref_t<Values>, _SequenceType> && _CellRange<Values>)
  explicit _SequenceType(Values&& values) : _contents(featureSequenceOf(values)) {}
  /// Shares a core list, which must not change afterwards.
  explicit _SequenceType(QNFSequence contents) : _contents(std::move(contents)) {}

  /// @name The number of cells
  /// @{

  /// The number of cells, which is also the end index.
  [[nodiscard]] std::int64_t count() const { return _contents.size(); }
  [[nodiscard]] std::int64_t endIndex() const { return count(); }
  /// @}

  /// The cell at `position`. Throws `QuenfoldError` if there is none.
  [[nodiscard]] VxDataValue operator[](std::int64_t position) const;

  /// Whether both have equal cells in the same order.
  friend bool operator==(const _SequenceType& left, const _SequenceType& right);

  /// The `description` of each cell, in square brackets.
  [[nodiscard]] std::string description() const;
  /// The `debugDescription` of each cell, in square brackets.
  [[nodiscard]] std::string debugDescription() const;

  /// @name Conversions
  /// @{

  /// `from` gives nothing for a value of another kind.
  static constexpr _ValueType dataValueType = _ValueType::sequence;
  [[nodiscard]] static std::optional<_SequenceType> from(const VxDataValue& cell);
  [[nodiscard]] static std::optional<_SequenceType> from(const QNFFeatureValue& value);
  [[nodiscard]] VxDataValue dataValue() const;
  [[nodiscard]] QNFFeatureValue featureValue() const { return QNFFeatureValue(_contents); }
  /// @}

  QNFSequence _contents;  ///< The core's list.
};

}  // namespace quenfold
