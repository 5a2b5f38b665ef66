/*
 * Prints numbers straight into the buffer, growing it by a fixed room and then cutting it back to
 * what was written, and spots numbers with a decimal comma.
 */
#include "Values/Numbers.hpp"

#include <algorithm>
#include <string>

#include <fmt/compile.h>

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t longestNumber = 32;

}  // namespace

bool isDecimalCommaNumber(std::string_view text) {
  text = numbers::undecorated(text);
  const std::size_t comma = text.find(',');
  const auto isDigitAt = [&](std::size_t position) {
    return position < text.size() && text[position] >= '0' && text[position] <= '9';
  };
  // Takes a single comma between two digits and no point: "5,1" passes on to the parser, but ",5",
  // "1,234,5" and "1.234,5" do not.
  if (comma == std::string_view::npos || comma == 0 || !isDigitAt(comma - 1) || !isDigitAt(comma + 1) ||
      text.find_first_of(",.", comma + 1) != std::string_view::npos ||
      text.substr(0, comma).find('.') != std::string_view::npos)
    return false;
  std::string pointed(text);
  pointed[comma] = '.';
  double number = 0;
  return numbers::parsePlain(pointed, number);
}

void printNumber(std::int64_t integer, TextBuffer& output) {
  output.resize(output.size() + longestNumber);
  const char* end = fmt::format_to(output.end() - longestNumber, FMT_COMPILE("{}"), integer);
  output.resize(static_cast<std::size_t>(end - output.data()));
}

void printNumber(double real, TextBuffer& output) {
  output.resize(output.size() + longestNumber);
  char* start = output.end() - longestNumber;
  char* end = fmt::format_to(start, FMT_COMPILE("{}"), real);
  // Digits alone would read back as an integer, so 2.0 becomes "2.0", while "1e+20" stays as it
  // is.
  if (std::all_of(start, end, [](char byte) { return byte == '-' || (byte >= '0' && byte <= '9'); }))
    end = std::copy_n(".0", 2, end);
  output.resize(static_cast<std::size_t>(end - output.data()));
}

}  // namespace quenfold::ulmoq
