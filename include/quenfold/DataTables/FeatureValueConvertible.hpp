#pragma once

#include <concepts>
#include <optional>
#include <string>

#include <quenfold/DataTables/VxDataValueConvertible.hpp>
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Wrappers/QNFFeatureValue.hpp>

/// @file
/// Conversions between the application's values and the core's, with no cell in between.

namespace quenfold {

/// A convertible type that reads and makes core values by itself, as the three container cells do.
template <class T>
concept FeatureValueConvertible = VxDataValueConvertible<T> && requires(const T& value, const QNFFeatureValue& source) {
  { T::from(source) } -> std::same_as<std::optional<T>>;
  { value.featureValue() } -> std::same_as<QNFFeatureValue>;
};

/// A new core value that holds `value`; the undefined one for a missing cell or an empty optional.
template <_CellSource T>
[[nodiscard]] QNFFeatureValue featureValueOf(const T& value);

/// A new core list of `values`, in order.
template <_CellRange Values>
[[nodiscard]] QNFSequence featureSequenceOf(Values&& values) {
  QNFSequence list;
  for (const std::ranges::range_value_t<Values>& value : values) list.append(featureValueOf(value));
  return list;
}

template <_CellSource T>
QNFFeatureValue featureValueOf(const T& value) {
  if constexpr (_Optional<T>) {
    return value ? featureValueOf(*value) : QNFFeatureValue();
  } else if constexpr (_Integer<T>) {
    return QNFFeatureValue(_widened(value));
  } else if constexpr (std::floating_point<T> || std::same_as<T, std::string>) {
    return QNFFeatureValue(value);
  } else if constexpr (_Text<T>) {
    return QNFFeatureValue(std::string(value));
  } else if constexpr (_Vector<T>) {
    return QNFFeatureValue(featureSequenceOf(value));
  } else if constexpr (_Map<T>) {
    QNFDictionary dictionary;
    for (const auto& [key, entry] : value) dictionary.add(featureValueOf(key), featureValueOf(entry));
    return QNFFeatureValue(dictionary);
  } else if constexpr (FeatureValueConvertible<T> || std::same_as<T, VxDataValue>) {
    return value.featureValue();
  } else {
    return value.dataValue().featureValue();
  }
}

/// The `T` in a core value, or nothing if the core refuses to read it so. Unlike a cell, it reads integers as doubles.
template <VxDataValueConvertible T, class Cell = VxDataValue>
[[nodiscard]] std::optional<T> makeInstance(const QNFFeatureValue& value) {
  [[maybe_unused]] const auto read = [](auto wanted, const QNFFeatureValue& part) {
    return makeInstance<typename decltype(wanted)::type>(part);
  };
  if constexpr (_Integer<T>)
    return _narrowed<T>(_attempt([&] { return value.intValue(); }));
  else if constexpr (std::same_as<T, double>)
    return _attempt([&] { return value.doubleValue(); });
  else if constexpr (std::same_as<T, std::string>)
    return _attempt([&] { return value.stringValue(); });
  else if constexpr (_Vector<T>)
    return _collected<T>(_attempt([&] { return value.sequenceValue(); }), read);
  else if constexpr (_Map<T>)
    return _collected<T>(_attempt([&] { return value.dictionaryValue(); }), read);
  else if constexpr (FeatureValueConvertible<T>)
    return T::from(value);
  else
    return T::from(Cell(value));
}

}  // namespace quenfold
