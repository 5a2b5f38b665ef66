#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <Kembrik/FunctionRef.hpp>

#include "Values/Value.hpp"

namespace quenfold::ulmoq::json {

/// The bytes that a text can spell with a backslash and one letter, and those letters.
inline constexpr std::string_view escapedBytes = "\"\\/\b\f\n\r\t";
inline constexpr std::string_view escapeLetters = "\"\\/bfnrt";

/// Whether keys that are no texts, and arrays in angle brackets, are allowed.
enum class Syntax { plain, extended };

/// Reads values from well-formed UTF-8, skipping the white space around them. What is amiss throws an `Error` that
/// names the line and the place in it.
///
/// Truth values become 1 and 0, null is undefined, and an integer too large for 64 bits is a double. `NaN`, `Infinity`
/// and `-Infinity` are numbers, since many programs write them.
class Parser {
 public:
  /// Starts at `offset` of `text`, which must outlive the parser.
  Parser(std::string_view text, std::size_t offset, Syntax syntax) : text_(text), offset_(offset), syntax_(syntax) {}

  [[nodiscard]] std::size_t offset() const { return offset_; }
  [[nodiscard]] bool isAtEnd();
  /// Moves past `mark` and the white space after it if it comes next, and tells whether it did.
  bool skip(char mark);

  /// The next value.
  [[nodiscard]] Value value() { return valueAt(0); }
  /// Reads an object, and calls `visit` with the name and the value of each member.
  void members(kembrik::FunctionRef<void(const std::string&, Value)> visit);

  /// Throws the error for finding something else than `wanted` here.
  [[noreturn]] void expected(std::string_view wanted) const;
  /// Throws an error about this place. `problem` is a sentence.
  [[noreturn]] void fail(std::string_view problem) const;

 private:
  /// The next byte that is no white space, or zero at the end.
  char peek();
  void require(char mark);
  bool skipWord(std::string_view word);
  template <class ReadItem>
  void items(char closing, const ReadItem& readItem);

  Value valueAt(int depth);
  List list(int depth);
  Dictionary dictionary(int depth);
  NdArray array();
  Value word();
  Value number();
  std::string text();
  void appendEscaped(std::string& text);
  char32_t scalar();
  char32_t codeUnit();

  std::string_view text_;
  std::size_t offset_;
  Syntax syntax_;
};

}  // namespace quenfold::ulmoq::json
