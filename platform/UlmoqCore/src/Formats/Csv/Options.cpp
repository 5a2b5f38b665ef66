/*
 * Turns the parameters of a call into checked `Options`. The table of marks drives the dialect: it
 * gives the keys to allow, the member that each value goes to, and the pairs that must differ.
 * `optionsFrom` passes on the allowed keys before it reads a value, and takes its defaults from a
 * fresh `Options`.
 */
#include "Formats/Csv/Options.hpp"

#include <array>

#include <Kembrik/Unicode.hpp>

#include "Values/Error.hpp"

namespace quenfold::ulmoq::csv {
namespace {

struct Mark {
  std::string_view key;
  std::string Dialect::* text;
  bool isRequired = false;
  bool isOneCharacter = false;
};

constexpr std::array marks{
    Mark{.key = "delimiter", .text = &Dialect::delimiter, .isRequired = true},
    Mark{.key = "line_terminator", .text = &Dialect::terminator, .isRequired = true},
    Mark{.key = "quote_char", .text = &Dialect::quote, .isOneCharacter = true},
    Mark{.key = "escape_char", .text = &Dialect::escape, .isOneCharacter = true},
    Mark{.key = "comment_char", .text = &Dialect::comment},
};

void requireDistinctMarks(const Dialect& dialect) {
  // Both orders of a pair are tried, since a prefix works one way. A delimiter `|` clashes with a
  // comment mark `||`, because the parser tests for the delimiter first and would never get to the
  // comment. Empty marks are passed over, as they are a prefix of everything.
  for (const Mark& first : marks)
    for (const Mark& second : marks)
      if (&first != &second && !(dialect.*first.text).empty() &&
          (dialect.*second.text).starts_with(dialect.*first.text))
        throw Error("The options '{}' and '{}' cannot be told apart: both start with {:?}.", first.key, second.key,
                    dialect.*first.text);
}

Dialect dialectFrom(const Parameters& parameters) {
  Dialect dialect;
  for (const Mark& mark : marks) {
    std::string& text = dialect.*mark.text;
    text = parameters.get<std::string>(mark.key, text);
    if (mark.isRequired && text.empty()) throw Error("The option '{}' must not be empty.", mark.key);
    // An empty text passes and switches the mark off, as the parser matches no empty mark.
    if (mark.isOneCharacter && kembrik::characterCount(text) > 1)
      throw Error("The option '{}' must be one character or none, but is {:?}.", mark.key, text);
  }
  dialect.doubleQuote = parameters.get<bool>("double_quote", dialect.doubleQuote);
  dialect.skipInitialSpaces = parameters.get<bool>("skip_initial_space", dialect.skipInitialSpaces);
  // Must come after `double_quote` is read, which it overrides, and before the check for distinct
  // marks, which would refuse two equal ones.
  if (dialect.escape == dialect.quote) {  // A quote that escapes a quote is a doubled one.
    dialect.escape.clear();
    dialect.doubleQuote = true;
  }
  requireDistinctMarks(dialect);
  return dialect;
}

std::optional<std::uint64_t> countFrom(const Parameters& parameters, std::string_view key) {
  // An absent key gives no value, which is not the same as 0: a `row_limit` of 0 leaves no rows,
  // and none at all leaves every row.
  const auto count = parameters.find<std::int64_t>(key);
  if (count && *count < 0) throw Error("The option '{}' must not be negative, but is {}.", key, *count);
  return count;
}

}  // namespace

bool Dialect::hasUnmistakableTerminator() const {
  // A line feed passes with the default marks, but `||` fails, as its first byte comes again
  // within it. The terminator must not be empty here, which `dialectFrom` ensures.
  return (terminator.substr(1) + delimiter + quote + escape + comment).find(terminator.front()) == std::string::npos;
}

Options optionsFrom(const Parameters& parameters) {
  std::vector<std::string_view> keys{"header",         "double_quote", "skip_initial_space", "na_values",
                                     "output_columns", "row_limit",    "skip_rows",          "error_bad_lines"};
  for (const Mark& mark : marks) keys.push_back(mark.key);
  parameters.allowOnly(keys);

  const Options defaults;
  return {.dialect = dialectFrom(parameters),
          .hasHeader = parameters.get<bool>("header", defaults.hasHeader),
          .missingValues = parameters.get<std::vector<std::string>>("na_values", defaults.missingValues),
          .columns = parameters.find<std::vector<std::string>>("output_columns"),
          .rowLimit = countFrom(parameters, "row_limit"),
          .skippedLines = countFrom(parameters, "skip_rows").value_or(defaults.skippedLines),
          .refusesMalformedLines = parameters.get<bool>("error_bad_lines", defaults.refusesMalformedLines)};
}

}  // namespace quenfold::ulmoq::csv
