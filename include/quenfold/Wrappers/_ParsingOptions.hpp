#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenfold {

/// How delimited text is read. Known as `VxDataTable::ParsingOptions`.
///
///     VxDataTable table("readings.txt", {.delimiter = "\t", .comment = "#", .missingValues = {"?"}});
///
/// Options that make no sense together are refused when a file is read.
struct _ParsingOptions {
  /// A whole number that starts at zero if it is initialised with less, but keeps whatever is assigned to it later.
  class SkippedRows {
   public:
    /// `count`, or zero if it is negative.
    SkippedRows(std::int64_t count) : count_(count < 0 ? 0 : count) {}
    /// Stores `count` as it is.
    SkippedRows& operator=(std::int64_t count) {
      count_ = count;
      return *this;
    }
    /// The number.
    operator std::int64_t() const { return count_; }

   private:
    std::int64_t count_;
  };

  bool containsHeader = true;                       ///< Whether the first line holds the names of the columns.
  std::string delimiter = ",";                      ///< What stands between two fields.
  std::string comment = "";                         ///< What starts a comment; empty if nothing does.
  std::string escape = "\\";                        ///< The escape character.
  bool doubleQuote = true;                          ///< Whether two quotes in a quoted field stand for one.
  std::string quote = "\"";                         ///< The quote character.
  bool skipInitialSpaces = true;                    ///< Whether spaces after a delimiter are dropped.
  std::vector<std::string> missingValues = {"NA"};  ///< The fields that stand for a missing value.
  std::string lineTerminator = "\n";                ///< What ends a line.
  std::optional<std::vector<std::string>> selectColumns = std::nullopt;  ///< The only columns to read.
  std::optional<std::int64_t> maxRows = std::nullopt;                    ///< The most rows to read.
  SkippedRows skipRows = 0;  ///< How many lines to pass over at the start of the file.
};

}  // namespace quenfold
