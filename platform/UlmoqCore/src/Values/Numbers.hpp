#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

/// Numbers as text files write them, whatever the locale. Parsing is inline, as it runs once for each cell.
namespace quenfold::ulmoq {

namespace numbers {

/// `text` without the blanks around it, nor a plus sign before a number.
[[nodiscard]] inline std::string_view undecorated(std::string_view text) {
  while (text.starts_with(' ') || text.starts_with('\t')) text.remove_prefix(1);
  while (text.ends_with(' ') || text.ends_with('\t')) text.remove_suffix(1);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return text;
}

[[nodiscard]] inline bool parsePlain(std::string_view text, std::int64_t& integer) {
  const auto [end, problem] = std::from_chars(text.begin(), text.end(), integer);
  return problem == std::errc() && end == text.end();
}

[[nodiscard]] inline bool parsePlain(std::string_view text, double& real) {
  const auto [end, problem] = fast_float::from_chars(text.begin(), text.end(), real);
  return problem != std::errc::invalid_argument && end == text.end();
}

}  // namespace numbers

/// Whether all of `text` is a decimal `std::int64_t` or `double`, which is then stored. A double is rounded correctly,
/// and may be "nan", "inf" or "infinity" in either case.
template <class Number>
[[nodiscard]] bool parseNumber(std::string_view text, Number& number) {
  return numbers::parsePlain(text, number) || numbers::parsePlain(numbers::undecorated(text), number);
}

/// Whether `text` would be a number if its one comma were a point, as where a comma marks decimals ("5,1", "-0,25e3").
/// Such a text is no number here: only a point marks decimals.
[[nodiscard]] bool isDecimalCommaNumber(std::string_view text);

/// Text that is being written.
using TextBuffer = fmt::memory_buffer;

/// Appends an integer in decimal.
void printNumber(std::int64_t integer, TextBuffer& output);
/// Appends the shortest text that reads back as the same double, and never as an integer.
void printNumber(double real, TextBuffer& output);

}  // namespace quenfold::ulmoq
