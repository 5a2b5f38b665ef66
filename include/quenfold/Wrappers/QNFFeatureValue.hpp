#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

#include <quenfold/Wrappers/QNFFeatureValueType.hpp>
#include <quenfold/Wrappers/QNFMultiArray.hpp>
#include <quenfold/Wrappers/_CoreObject.hpp>
#include <quenfold/Wrappers/_IndexIterator.hpp>

namespace quenfold {

class QNFSequence;
class QNFDictionary;

/// One value in the core: an integer, double, text, list, dictionary or array, or undefined.
class QNFFeatureValue : public _CoreObject<uq_flexible_type, __QNFDestroyFeatureValue> {
 public:
  using _CoreObject::_CoreObject;

  /// The undefined value.
  QNFFeatureValue();
  /// An integer.
  explicit QNFFeatureValue(std::int64_t integer);
  /// An integer. The core has no booleans: they travel as 1 and 0.
  template <std::integral Integer>
  explicit QNFFeatureValue(Integer integer) : QNFFeatureValue(static_cast<std::int64_t>(integer)) {}
  /// A double.
  explicit QNFFeatureValue(double real);
  /// A text, up to its first NUL.
  explicit QNFFeatureValue(const std::string& text);
  /// A snapshot of a list.
  explicit QNFFeatureValue(const QNFSequence& sequence);
  /// A snapshot of a dictionary.
  explicit QNFFeatureValue(const QNFDictionary& dictionary);
  /// A snapshot of an array.
  explicit QNFFeatureValue(const QNFMultiArray& multiArray);

  /// The same value under a handle of its own, which outlives a borrowed one.
  [[nodiscard]] QNFFeatureValue copy() const;

  /// @name Reading
  /// @{

  /// Each throws for a value of another type, except that an integer can be read as a double.
  [[nodiscard]] std::int64_t intValue() const;
  [[nodiscard]] double doubleValue() const;
  [[nodiscard]] std::string stringValue() const;
  [[nodiscard]] QNFSequence sequenceValue() const;
  [[nodiscard]] QNFDictionary dictionaryValue() const;
  [[nodiscard]] QNFMultiArray multiArrayValue() const;
  /// @}

  /// @name The kind of value
  /// @{

  /// These never fail.
  [[nodiscard]] QNFFeatureValueType type() const;
  [[nodiscard]] bool isUndefined() const;
  [[nodiscard]] bool isInt64() const;
  [[nodiscard]] bool isDouble() const;
  [[nodiscard]] bool isString() const;
  [[nodiscard]] bool isSequence() const;
  [[nodiscard]] bool isMultiArray() const;
  /// @}
};

/// A list of values in the core, and a random-access range of them.
class QNFSequence : public _CoreObject<uq_flex_list, __QNFDestroySequence>,
                    public _IndexedCollection<QNFSequence, QNFFeatureValue> {
 public:
  using _CoreObject::_CoreObject;

  /// An empty list.
  QNFSequence();

  /// Adds `value` at the end, and returns its position.
  std::int64_t append(const QNFFeatureValue& value);
  /// The element at `position`. Throws if there is none.
  [[nodiscard]] QNFFeatureValue value(std::int64_t position) const;
  /// The same as `value`.
  [[nodiscard]] QNFFeatureValue operator[](std::int64_t position) const { return value(position); }
  /// The number of elements.
  [[nodiscard]] std::int64_t size() const;
  /// The same as `size`.
  [[nodiscard]] std::int64_t endIndex() const { return size(); }
};

/// A dictionary in the core, and a random-access range of its entries in the order in which their keys first came.
class QNFDictionary : public _CoreObject<uq_flex_dict, __QNFDestroyDictionary>,
                      public _IndexedCollection<QNFDictionary, std::pair<QNFFeatureValue, QNFFeatureValue>> {
 public:
  using _CoreObject::_CoreObject;

  /// An empty dictionary.
  QNFDictionary();

  /// Adds an entry, or replaces the value of an equal key, and returns the entry's position.
  std::int64_t add(const QNFFeatureValue& key, const QNFFeatureValue& value);
  /// The entry at `position`. Throws if there is none.
  [[nodiscard]] value_type keyAndValue(std::int64_t position) const;
  /// The same as `keyAndValue`.
  [[nodiscard]] value_type operator[](std::int64_t position) const { return keyAndValue(position); }
  /// The number of entries.
  [[nodiscard]] std::int64_t size() const;
  /// The same as `size`.
  [[nodiscard]] std::int64_t endIndex() const { return size(); }
};

}  // namespace quenfold
