#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <typeinfo>

/// The forms in which descriptions and messages print numbers and lists. None depends on the locale.
namespace quenfold::forms {

/// The shortest text that reads back as `number`, with ".0" on a whole one: "2.0", "0.1", "1e-05", "1e+16", "nan".
[[nodiscard]] std::string doubleText(double number);

/// `number` rounded to so many decimals, as by "%.2f".
[[nodiscard]] std::string fixedPoint(double number, int decimals = 2);

/// A hundred times `fraction`, with two decimals and a percent sign: "87.50%".
[[nodiscard]] std::string percent(double fraction);

/// `text` filled with spaces on the right up to `width` characters, as a reader counts them. Never cuts.
[[nodiscard]] std::string padded(std::string_view text, std::int64_t width);

/// `text`, unescaped, between double quotes.
[[nodiscard]] std::string inQuotes(std::string_view text);

/// The name of a type without the namespaces and classes around it.
[[nodiscard]] std::string plainName(const std::type_info& type);

/// The texts of `elements` with `separator` between them. After `limit` of them, "..." stands for the unread rest.
template <class Elements, class TextOf = std::identity>
[[nodiscard]] std::string joined(const Elements& elements, std::string_view separator = ", ", TextOf textOf = {},
                                 std::int64_t limit = std::numeric_limits<std::int64_t>::max()) {
  std::string text;
  std::int64_t count = 0;
  for (auto element = std::begin(elements), end = std::end(elements); element != end; ++element) {
    if (count > 0) text += separator;
    if (count++ == limit) return text + "...";
    text += std::invoke(textOf, *element);
  }
  return text;
}

/// How many rows, or values of a row or column, a description shows.
inline constexpr std::int64_t previewLength = 10;

/// The first elements in square brackets: "[a, b, c]", with ", ..." before the bracket if there are more.
template <class Elements, class TextOf = std::identity>
[[nodiscard]] std::string preview(const Elements& elements, TextOf textOf = {}) {
  return "[" + joined(elements, ", ", textOf, previewLength) + "]";
}

}  // namespace quenfold::forms
