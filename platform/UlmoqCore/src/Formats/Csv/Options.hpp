#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq::csv {

/// The marks that give delimited text its structure. Each can be any text; an empty one is never met.
struct Dialect {
  std::string delimiter = ",";
  /// A line feed also takes a carriage return before it, and a carriage return a line feed after it. A file whose first
  /// line ends in a carriage return alone is read with that for its terminator instead (`withLineEndsOf`).
  std::string terminator = "\n";
  std::string quote = "\"";
  std::string escape = "\\";
  std::string comment;
  bool doubleQuote = true;
  bool skipInitialSpaces = true;

  /// Whether every terminator in a file is one, whatever comes before it: it overlaps neither itself nor another mark.
  [[nodiscard]] bool hasUnmistakableTerminator() const;
};

struct Options {
  Dialect dialect;
  bool hasHeader = true;
  std::vector<std::string> missingValues = {"NA"};
  std::optional<std::vector<std::string>> columns;
  std::optional<std::uint64_t> rowLimit;
  std::uint64_t skippedLines = 0;
  bool refusesMalformedLines = false;
};

/// The options under the keys of `uq_v1_tabra_read_csv`. Throws an `Error` that names one that makes no sense.
[[nodiscard]] Options optionsFrom(const Parameters& parameters);

}  // namespace quenfold::ulmoq::csv
