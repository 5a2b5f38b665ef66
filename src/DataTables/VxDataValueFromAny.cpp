/*
 * Converts a value of unknown type into a cell by trying a fixed list of types. Each type is tried
 * alone, as a vector and as a map with string keys, and the first match is stored. Elements that
 * are themselves of unknown type go through the same conversion again, so nested containers are
 * handled to any depth. A value that matches nothing ends in an exception.
 */
#include <map>
#include <vector>

#include <quenfold/DataTables/VxDataValue.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {
namespace {

template <class T>
VxDataValue cellOf(const T& value) {
  // Such an element has to be opened by `fromAny`; other types convert to a cell directly.
  if constexpr (std::same_as<T, std::any>)
    return VxDataValue::fromAny(value);
  else
    return value;
}

template <class Pairs>
VxDataValue dictionaryOf(const Pairs& pairs) {
  // Keys pass through `cellOf` like values, so a key may be a `std::any` too.
  std::vector<VxDataValue::DictionaryType::value_type> entries;
  for (const auto& [key, value] : pairs) entries.push_back({cellOf(key), cellOf(value)});
  return VxDataValue::DictionaryType(std::move(entries));
}

/// Stores the cell of `value` if that is a `T`, a vector of them or a map to them.
template <class T>
bool convertAs(const std::any& value, VxDataValue& cell) {
  // The pointer form of the cast gives null on a mismatch instead of throwing. It wants the exact
  // stored type, so an `int` is not taken for a `double`.
  if (const auto* single = std::any_cast<T>(&value)) {
    cell = cellOf(*single);
  } else if (const auto* elements = std::any_cast<std::vector<T>>(&value)) {
    cell = VxDataValue::SequenceType(*elements | std::views::transform(cellOf<T>));
  } else if (const auto* entries = std::any_cast<std::map<std::string, T>>(&value)) {
    cell = dictionaryOf(*entries);
  } else {
    return false;
  }
  return true;
}

template <class... Types>
bool convertAsOneOf(const std::any& value, VxDataValue& cell) {
  // The fold stops at the first type that fits, and `cell` is left alone by those that do not.
  return (convertAs<Types>(value, cell) || ...);
}

std::string printedForm(const std::any& value) {
  // A float is not among the accepted types, but the message shows its number; other values are
  // shown by their type, and an empty one as "none".
  if (const auto* number = std::any_cast<float>(&value)) return forms::doubleText(*number);
  return value.has_value() ? forms::plainName(value.type()) : "none";
}

}  // namespace

VxDataValue VxDataValue::fromAny(const std::any& value) {
  // The list below names `long` and `long long` separately because they are distinct types to the
  // cast even where their widths agree.
  VxDataValue cell;
  if (convertAsOneOf<VxDataValue, SequenceType, DictionaryType, MultiArrayType, bool, int, long, long long, unsigned,
                     unsigned long, double, std::string, const char*, std::any>(value, cell))
    return cell;
  // Pairs allow keys that are not strings, which the maps tried above do not.
  if (const auto* pairs = std::any_cast<std::vector<std::pair<std::any, std::any>>>(&value))
    return dictionaryOf(*pairs);
  throw QuenfoldError::type("Type of value '" + printedForm(value) + "' is not supported.");
}

}  // namespace quenfold
