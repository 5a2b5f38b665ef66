#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <quenfold/DataTables/DataValueTypes/_ValueType.hpp>

namespace quenfold {

class VxDataValue;

/// The kind of cell that values of `T` become, or `invalid` if they become none.
template <class T>
inline constexpr _ValueType dataValueType = _ValueType::invalid;

/// A type whose values can be cells: `VxDataValue(value)` makes the cell, and `cell.as<T>()` reads it back.
///
/// These are the integers, `bool` (stored as the integers 1 and 0), `double`, `std::string`, the three container cells,
/// a `std::vector` of any such type, and a `std::map` or `std::unordered_map` whose keys are numbers or texts.
/// A type of your own joins them with a default constructor and three members:
///
///     struct Celsius {
///       double degrees = 0;
///
///       static constexpr auto dataValueType = VxDataValue::ValueType::double_;
///       static std::optional<Celsius> from(const VxDataValue& cell);
///       VxDataValue dataValue() const { return degrees; }
///     };
template <class T>
concept VxDataValueConvertible = _isScalar(dataValueType<T>) || _isContainer(dataValueType<T>);

/// @name The families of convertible types
/// @{
template <class T>
concept _Integer = std::integral<T> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
                   !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;
template <class T>
concept _Text = std::convertible_to<const T&, std::string_view> && !std::is_null_pointer_v<T>;
template <class T>
concept _Vector = std::same_as<T, std::vector<typename T::value_type>>;
template <class T>
concept _Map = std::same_as<T, std::map<typename T::key_type, typename T::mapped_type, typename T::key_compare>> ||
               std::same_as<T, std::unordered_map<typename T::key_type, typename T::mapped_type>>;
template <class T>
concept _Optional = std::same_as<T, std::optional<typename T::value_type>>;
template <class T>
concept _ConvertsItself = requires(const T& value, const VxDataValue& cell) {
  { T::dataValueType } -> std::convertible_to<_ValueType>;
  { T::from(cell) } -> std::same_as<std::optional<T>>;
  &T::dataValue;
  T();
};
/// @}

/// @name The kind of cell of each family
/// @{

/// The kind of cell that holds a value of each family.
template <_Integer T>
inline constexpr _ValueType dataValueType<T> = _ValueType::int_;
template <>
inline constexpr _ValueType dataValueType<double> = _ValueType::double_;
template <>
inline constexpr _ValueType dataValueType<std::string> = _ValueType::string;
template <_Vector T>
  requires VxDataValueConvertible<typename T::value_type>
inline constexpr _ValueType dataValueType<T> = _ValueType::sequence;
template <_Map T>
  requires(_isScalar(dataValueType<typename T::key_type>)) && VxDataValueConvertible<typename T::mapped_type>
inline constexpr _ValueType dataValueType<T> = _ValueType::dictionary;
template <_ConvertsItself T>
inline constexpr _ValueType dataValueType<T> = T::dataValueType;
/// @}

/// @name The element type that stands for a `T`
/// @{

/// Every integer but `bool` widens to `std::int64_t`, `float` to `double`, any text becomes a `std::string`, and an
/// optional stands for what it may hold.
template <class T>
struct _Element : std::type_identity<T> {};
template <_Integer T>
struct _Element<T> : std::conditional<std::same_as<T, bool>, bool, std::int64_t> {};
template <>
struct _Element<float> : std::type_identity<double> {};
template <_Text T>
struct _Element<T> : std::type_identity<std::string> {};
template <class T>
struct _Element<std::optional<T>> : _Element<T> {};
/// The element type that stands for `T`.
template <class T>
using _ElementFor = typename _Element<std::remove_cvref_t<T>>::type;
/// @}

/// What can be written where a cell is expected: a cell, a convertible value, a literal, or an optional of these.
template <class T>
concept _CellSource = std::same_as<_ElementFor<T>, VxDataValue> || VxDataValueConvertible<_ElementFor<T>>;

/// A range of what can be written where a cell is expected.
template <class T>
concept _CellRange = std::ranges::input_range<T> && _CellSource<std::ranges::range_value_t<T>>;

/// Throws the `QuenfoldError::type` for an unsigned number that no integer cell can hold.
[[noreturn]] void _refuseInteger(std::uint64_t integer);

/// `integer` as a cell holds it.
template <_Integer T>
[[nodiscard]] std::int64_t _widened(T integer) {
  if (!std::in_range<std::int64_t>(+integer)) _refuseInteger(static_cast<std::uint64_t>(integer));
  return static_cast<std::int64_t>(integer);
}

/// The integer of a cell as a `T`, if it fits. Any integer but zero is `true`.
template <_Integer T>
[[nodiscard]] std::optional<T> _narrowed(std::optional<std::int64_t> integer) {
  if constexpr (!std::same_as<T, bool>)
    if (integer && !std::in_range<T>(*integer)) return std::nullopt;
  return integer ? std::optional(static_cast<T>(*integer)) : std::nullopt;
}

/// A vector or map of what `read(std::type_identity<Wanted>(), source)` makes of each element, key and value of
/// `sources`; or nothing, as soon as it makes nothing of one.
template <class Container, class Sources, class Read>
[[nodiscard]] std::optional<Container> _collected(const std::optional<Sources>& sources, Read read) {
  if (!sources) return std::nullopt;
  Container container;
  for (const auto& source : *sources) {
    if constexpr (_Map<Container>) {
      auto key = read(std::type_identity<typename Container::key_type>(), source.first);
      auto value = read(std::type_identity<typename Container::mapped_type>(), source.second);
      if (!key || !value) return std::nullopt;
      container.insert_or_assign(std::move(*key), std::move(*value));
    } else {
      auto element = read(std::type_identity<typename Container::value_type>(), source);
      if (!element) return std::nullopt;
      container.push_back(std::move(*element));
    }
  }
  return container;
}

}  // namespace quenfold
