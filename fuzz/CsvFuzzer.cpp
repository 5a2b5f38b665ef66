// The first two bytes choose the options, and the rest is the file. Its table must not depend on the size of the
// chunks, and must survive being written and read again.

#include <cstdint>
#include <optional>

#include "Formats/Csv/Reader.hpp"
#include "Formats/Csv/Writer.hpp"
#include "Support/Fuzzing.hpp"
#include "Support/Tables.hpp"

namespace quenfold::fuzz {
namespace {

using namespace ulmoq;

/// "00" stands for the defaults.
Parameters optionsChosenBy(std::string_view bytes) {
  // XOR with '0' turns the text "00" into zero, so that every choice below takes its first entry.
  unsigned bits = static_cast<std::uint8_t>(bytes[0] ^ '0') << 8 | static_cast<std::uint8_t>(bytes[1] ^ '0');
  // Takes the choices off `bits` as digits of mixed radix, lowest first: the remainder picks, the
  // quotient stays for the next call. "05" gives 5, so 5 % 4 picks " ", then 1 % 4 picks "\r\n",
  // and the zero left over picks first entries.
  const auto oneOf = [&](const List& choices) {
    return choices[std::exchange(bits, bits / choices.size()) % choices.size()];
  };
  // Braces evaluate their elements from left to right, which fixes the digit each option gets.
  // Reordering the lines or resizing a list changes what existing cases mean. The 27648
  // combinations fit into the 16 bits.
  return {{"delimiter", oneOf({",", " ", "::", " |"})},
          {"line_terminator", oneOf({"\n", "\r\n", ";;", "[:"})},
          {"quote_char", oneOf({"\"", "", "\u00a7"})},
          {"escape_char", oneOf({"\\", "", "\""})},
          {"comment_char", oneOf({"", "#", "//"})},
          {"header", oneOf({1, 0})},
          {"double_quote", oneOf({1, 0})},
          {"skip_initial_space", oneOf({1, 0})},
          {"skip_rows", oneOf({0, 1})},
          {"row_limit", oneOf({Value(), 2})},
          {"output_columns", oneOf({Value(), List(1, "b")})}};
}

std::optional<csv::Reading> tryReading(const std::string& path, const Parameters& options, std::uint64_t chunkSize) {
  try {
    return csv::read(path, csv::optionsFrom(options), chunkSize);
  } catch (const Error& error) {
    // Any other error is an ordinary refusal and becomes an empty result.
    require(std::string_view(error.what()).find("It changed") == std::string_view::npos, "rows are counted rightly");
    return std::nullopt;
  }
}

}  // namespace

void run(std::string_view input) {
  // `optionsChosenBy` indexes two bytes without a check.
  if (input.size() < 2) return;
  const Parameters options = optionsChosenBy(input);
  const std::string path = fileWith(input.substr(2));
  const auto whole = tryReading(path, options, csv::defaultChunkSize);
  // Adding 1 keeps the size above zero for short inputs; 80 bytes give chunks of 11.
  const auto chunked = tryReading(path, options, 1 + input.size() / 8);
  require(whole.has_value() == chunked.has_value(), "chunks change no verdict");
  if (!whole) return;
  require(spelled(whole->table) == spelled(chunked->table) && whole->notice == chunked->notice,
          "chunks change nothing");

  csv::write(whole->table, path);
  // Reads with the default options, whatever `options` were, and outside `tryReading`, so a
  // refusal here leaves `run` as an exception.
  require(spelled(csv::read(path).table) == spelled(whole->table), "what is written reads back");
}

}  // namespace quenfold::fuzz
