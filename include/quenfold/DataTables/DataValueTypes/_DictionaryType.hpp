#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <quenfold/DataTables/VxDataValueConvertible.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>

namespace quenfold {

/// `VxDataValue::DictionaryType`: an immutable map from cell to cell, and a range of its entries in the order given.
///
///     VxDataValue::DictionaryType counts{{"spam", 2}, {"eggs", 1}};
///     for (const auto& [word, count] : counts) ...
///
/// A key is an integer, a double, a text or missing. The constructors throw `QuenfoldError::type` for a container as a
/// key, and for a key that comes twice.
class _DictionaryType {
 public:
  using value_type = std::pair<VxDataValue, VxDataValue>;  ///< A key and its value.
  using Index = const value_type*;                         ///< The place of an entry in one dictionary.
  using iterator = Index;                                  ///< The same, by its standard name.
  using const_iterator = Index;                            ///< Entries cannot be changed through an iterator.

  /// No entries.
  _DictionaryType() = default;
  /// The given entries.
  _DictionaryType(std::initializer_list<value_type> entries);
  /// The given entries.
  explicit _DictionaryType(std::vector<value_type> uniqueKeysWithValues);
  /// The entries of any map, or other range of pairs, of cells or convertible values.
  template <class Pairs, class Entry = value_type>
    requires(!std::same_as<Pairs, _DictionaryType>) && _CellSource<typename Pairs::value_type::first_type> &&
            _CellSource<typename Pairs::value_type::second_type>
  explicit _DictionaryType(const Pairs& pairs) : _DictionaryType(std::vector<Entry>(pairs.begin(), pairs.end())) {}

  /// @name Size
  /// @{

  /// The number of entries, and whether there are none.
  [[nodiscard]] std::int64_t count() const;
  [[nodiscard]] std::int64_t size() const { return count(); }
  [[nodiscard]] bool isEmpty() const { return count() == 0; }
  [[nodiscard]] bool empty() const { return isEmpty(); }
  /// @}

  /// The value under a key that equals `key`, if there is one. The integer 1 and the double 1.0 are different keys.
  [[nodiscard]] std::optional<VxDataValue> operator[](const VxDataValue& key) const;

  /// @name The entries
  /// @{

  /// The entries in the order in which they were given; the indices run over them.
  [[nodiscard]] const std::vector<value_type>& _contents() const;
  [[nodiscard]] Index begin() const;
  [[nodiscard]] Index end() const;
  [[nodiscard]] Index startIndex() const { return begin(); }
  [[nodiscard]] Index endIndex() const { return end(); }
  /// @}

  /// Whether both have equal values under the same keys, in any order.
  friend bool operator==(const _DictionaryType& left, const _DictionaryType& right);

  /// As in "[a: 1, b: 2]", and "[:]" for no entries.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }

  /// @name Conversions
  /// @{

  /// `from` gives nothing for a value of another kind, or one with keys that cannot be. The core takes equal numbers
  /// for one key whatever their kind, so `featureValue` throws rather than drop either of the keys 1 and 1.0.
  static constexpr _ValueType dataValueType = _ValueType::dictionary;
  [[nodiscard]] static std::optional<_DictionaryType> from(const VxDataValue& cell);
  [[nodiscard]] static std::optional<_DictionaryType> from(const QNFFeatureValue& value);
  [[nodiscard]] VxDataValue dataValue() const;
  [[nodiscard]] QNFFeatureValue featureValue() const;
  /// @}

 private:
  struct Storage;
  std::shared_ptr<const Storage> storage_;  // null while there are no entries
};

}  // namespace quenfold
