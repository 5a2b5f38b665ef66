#include "Values/Numbers.hpp"

#include <algorithm>

#include <fmt/compile.h>

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t longestNumber = 32;

}  // namespace

void printNumber(std::int64_t integer, TextBuffer& output) {
  output.resize(output.size() + longestNumber);
  const char* end = fmt::format_to(output.end() - longestNumber, FMT_COMPILE("{}"), integer);
  output.resize(static_cast<std::size_t>(end - output.data()));
}

void printNumber(double real, TextBuffer& output) {
  output.resize(output.size() + longestNumber);
  char* start = output.end() - longestNumber;
  char* end = fmt::format_to(start, FMT_COMPILE("{}"), real);
  if (std::all_of(start, end, [](char byte) { return byte == '-' || (byte >= '0' && byte <= '9'); }))
    end = std::copy_n(".0", 2, end);
  output.resize(static_cast<std::size_t>(end - output.data()));
}

}  // namespace quenfold::ulmoq
