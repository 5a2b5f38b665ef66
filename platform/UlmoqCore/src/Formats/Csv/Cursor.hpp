#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <Kembrik/Files.hpp>

#include "Formats/Csv/Parser.hpp"

namespace quenfold::ulmoq::csv {

/// The bytes of a file from `begin` up to `end`.
struct Extent {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;

  [[nodiscard]] std::uint64_t size() const { return end - begin; }
};

/// Replaces the contents of `text` by those of `extent`.
void readExtent(const kembrik::InputFile& file, Extent extent, std::string& text);

/// Walks through a file line by line, holding little more than one of them in memory.
class Cursor {
 public:
  /// Starts at the beginning of `extent`. The file and the dialect must outlive the cursor.
  Cursor(const kembrik::InputFile& file, Extent extent, const Dialect& dialect);

  [[nodiscard]] std::uint64_t offset() const { return rest_.begin; }
  [[nodiscard]] bool isAtEnd() const { return rest_.size() == 0; }

  /// Moves past the next terminator, even if that stands in quotes.
  void skipLine();
  /// What becomes of a line with more than the most fields.
  enum class Beyond {
    refused,  ///< It is an error.
    unsplit   ///< Its fields stop at one more than the most, as `Parser::readLine` keeps them.
  };

  /// Moves past the next line as `Parser::readLine` does. Throws `Error` if a quote never closes, or if the line has
  /// more than `mostFields` fields and they are refused.
  Line readLine(std::size_t mostFields = std::numeric_limits<std::size_t>::max() - 1, Beyond beyond = Beyond::refused);

  /// The fields of the line that was read last, valid until the cursor moves.
  [[nodiscard]] const std::vector<Field>& fields() const { return fields_; }
  /// The text that one of them stands for.
  [[nodiscard]] std::string textOf(const Field& field) const;

 private:
  /// Lets the window start here, and hold more of what follows than before.
  void advanceWindow();

  const kembrik::InputFile& file_;
  const Dialect& dialect_;
  Extent rest_;
  Extent window_;
  std::string text_;
  std::optional<Parser> parser_;  // over `text_`, and absent unless it has come as far as the cursor
  std::vector<Field> fields_;
};

/// The number, from 1, of the line in which each of the rising `offsets` lies.
[[nodiscard]] std::vector<std::uint64_t> lineNumbersAt(const kembrik::InputFile& file, const Dialect& dialect,
                                                       const std::vector<std::uint64_t>& offsets);

/// Throws the `Error` for a quote that never closes, in the record that starts at `offset`.
[[noreturn]] void refuseUnclosedQuote(const kembrik::InputFile& file, const Dialect& dialect, std::uint64_t offset);

}  // namespace quenfold::ulmoq::csv
