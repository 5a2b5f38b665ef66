#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Formats/Csv/Options.hpp"

namespace quenfold::ulmoq::csv {

/// One field as it stands in the file, without its outer quotes.
struct Field {
  std::string_view raw;
  bool isQuoted = false;
  /// Whether it holds escapes or doubled quotes, which `Parser::decoded` takes out.
  bool isEncoded = false;
};

/// What the parser met.
enum class Line {
  record,
  blank,      ///< It gives one bare, empty field.
  comment,    ///< It gives no field.
  malformed,  ///< A record in which something follows a closing quote.
  unclosed    ///< A record whose last quote is still open at the end of the text.
};

/// Cuts delimited text into records and fields.
class Parser {
 public:
  /// Both arguments must outlive the parser and its fields.
  Parser(const std::string& text, const Dialect& dialect);
  Parser(std::string&&, const Dialect&) = delete;

  [[nodiscard]] bool isAtEnd() const { return next_ == end_; }
  /// How many bytes have been read.
  [[nodiscard]] std::size_t offset() const { return static_cast<std::size_t>(next_ - begin_); }

  /// Reads up to the next terminator outside quotes, and appends the fields, but no more than `mostFields` + 1 of
  /// them: the rest of a line that has more is read through without being split up, so that it takes no memory.
  /// Throws `Error` at a zero byte.
  Line readLine(std::vector<Field>& fields, std::size_t mostFields = std::numeric_limits<std::size_t>::max() - 1);

  /// The text that `field` stands for, which may lie in `scratch`.
  [[nodiscard]] std::string_view decoded(const Field& field, std::string& scratch) const {
    return field.isEncoded ? decodedInto(field, scratch) : field.raw;
  }
  /// Whether `field` starts with an escaped bracket, which says that it is a text although it looks like a container.
  [[nodiscard]] bool startsWithEscapedBracket(const Field& field) const;

 private:
  /// What ended a field.
  enum class Stop { delimiter, terminator, comment, endInQuotes };

  bool readPlainFields(std::vector<Field>& fields, std::size_t limit);
  Stop readField(Field& field, bool& isMalformed);
  Stop readBare(Field& field);
  bool readQuoted(Field& field);
  void skipSpaces();
  void skipToSuspect();
  void skipComment();
  bool skip(std::string_view mark);
  bool skipTerminator();
  bool skipEscaped(Field& field, const char* fieldStart);
  [[nodiscard]] bool isAt(std::string_view mark) const;
  [[nodiscard]] std::size_t escapedLength(std::string_view afterEscape, bool isQuoted, bool isFirst) const;
  [[nodiscard]] std::string_view decodedInto(const Field& field, std::string& scratch) const;

  const Dialect& dialect_;
  const char* begin_;
  const char* next_;
  const char* end_;
  /// The bytes that may start a mark, and zero, so that the one behind the text stops every scan.
  std::array<bool, 256> isSuspect_{};
};

/// Whether `text` must stand in quotes to be read as that text under the default options.
[[nodiscard]] bool needsQuotes(std::string_view text);

}  // namespace quenfold::ulmoq::csv
