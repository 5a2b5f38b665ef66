/*
 * Reads JSON by recursive descent over one text, with offset_ as the only state that moves.
 * valueAt looks at the next byte and picks the reader for a text, a list, a dictionary, an array
 * or a bare word; lists and dictionaries come back to valueAt for what they hold. Between tokens,
 * peek and skip pass over white space, whereas skipWord takes the bytes exactly as they stand,
 * which the inside of a quoted text needs. Failures leave through fail, which works out the line
 * and byte from offset_, or as an Error from the values being built.
 */
#include "Values/JsonParser.hpp"

#include <algorithm>
#include <limits>

#include "Values/Error.hpp"
#include "Values/Numbers.hpp"

namespace quenfold::ulmoq::json {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t highSurrogates = 0xD800;
constexpr char32_t lowSurrogates = 0xDC00;
constexpr char32_t surrogatesEach = 0x400;

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Each half of the surrogates spans 0x400 units: the high ones are 0xD800 to 0xDBFF, the low ones
// 0xDC00 to 0xDFFF.
bool isAmong(char32_t surrogates, char32_t unit) { return unit >= surrogates && unit < surrogates + surrogatesEach; }

// The lead byte holds the topmost bits, and each trailing byte 6 more. U+20AC has two trailing
// bytes: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void appendUTF8(char32_t scalar, std::string& text) {
  const int trailing = scalar < 0x80 ? 0 : scalar < 0x800 ? 1 : scalar < 0x10000 ? 2 : 3;
  constexpr char32_t leads[] = {0x00, 0xC0, 0xE0, 0xF0};
  text += static_cast<char>(leads[trailing] | scalar >> 6 * trailing);
  for (int index = trailing - 1; index >= 0; --index) text += static_cast<char>(0x80 | (scalar >> 6 * index & 0x3F));
}

}  // namespace

// peek also returns zero for a zero byte within the text, so the offset has to confirm the end. It
// must run first, as it moves the offset past trailing white space.
bool Parser::isAtEnd() { return peek() == '\0' && offset_ == text_.size(); }

bool Parser::skip(char mark) {
  if (peek() != mark) return false;
  ++offset_;
  // Moves on to the next token, so that offset() and error messages point there and not at the
  // white space.
  peek();
  return true;
}

void Parser::expected(std::string_view wanted) const {
  fail(fmt::format("Expected {}{}.", wanted, offset_ == text_.size() ? ", but the text ends" : ""));
}

void Parser::fail(std::string_view problem) const {
  const std::string_view before = text_.substr(0, offset_);
  // Without a line break, rfind returns npos, and adding 1 wraps it to 0, the start of the text.
  const std::size_t lineStart = before.rfind('\n') + 1;
  throw Error("Line {}, byte {}: {}", std::ranges::count(before, '\n') + 1, offset_ - lineStart + 1, problem);
}

char Parser::peek() {
  for (; offset_ < text_.size(); ++offset_)
    if (const char byte = text_[offset_]; byte != ' ' && byte != '\n' && byte != '\r' && byte != '\t') return byte;
  return '\0';
}

void Parser::require(char mark) {
  if (!skip(mark)) expected(fmt::format("'{}'", mark));
}

// Compares a prefix only and skips no white space. For "nullx" it takes "null" and leaves the "x"
// for the caller to stumble over.
bool Parser::skipWord(std::string_view word) {
  if (!text_.substr(offset_).starts_with(word)) return false;
  offset_ += word.size();
  return true;
}

// Expects the opening mark to be consumed already. An empty container is settled first, so
// readItem runs only where an item must follow; after the comma in "[1,]" it meets the bracket and
// throws.
template <class ReadItem>
void Parser::items(char closing, const ReadItem& readItem) {
  if (skip(closing)) return;
  do readItem();
  while (skip(','));
  if (!skip(closing)) expected(fmt::format("',' or '{}'", closing));
}

void Parser::members(kembrik::FunctionRef<void(const std::string&, Value)> visit) {
  if (!skip('{')) expected("a record in braces");
  items('}', [&] {
    // The name has to be read before the value, and C++ leaves the order of evaluating arguments
    // open, so it gets its own statement.
    const std::string key = text();
    require(':');
    visit(key, value());
  });
}

Value Parser::valueAt(int depth) {
  const char first = peek();
  // depth counts the lists and dictionaries already open. Refusing the 101st before entering it
  // bounds the recursion, and names the place, which the check in Value's constructor cannot.
  // Arrays hold only numbers and so do not count.
  if ((first == '[' || first == '{') && depth >= Value::deepestNesting)
    fail(fmt::format("Values cannot be nested more than {} deep.", Value::deepestNesting));
  if (first == '"') return text();
  if (skip('[')) return list(depth + 1);
  if (skip('{')) return dictionary(depth + 1);
  if (syntax_ == Syntax::extended && skip('<')) return array();
  return word();
}

List Parser::list(int depth) {
  List list;
  items(']', [&] { list.push_back(valueAt(depth)); });
  return list;
}

Dictionary Parser::dictionary(int depth) {
  Dictionary dictionary;
  items('}', [&] {
    // The key is read at the same depth as the value, since in extended syntax it may be a
    // container too. For a repeated key, set keeps the first position and the last value.
    Value key = syntax_ == Syntax::extended ? valueAt(depth) : text();
    require(':');
    dictionary.set(std::move(key), valueAt(depth));
  });
  return dictionary;
}

NdArray Parser::array() {
  std::vector<std::uint64_t> shape;
  std::vector<double> elements;
  require('[');
  items(']', [&] {
    const std::int64_t extent = word().integer();
    if (extent < 0) fail("An extent cannot be negative.");
    shape.push_back(static_cast<std::uint64_t>(extent));
  });
  require(',');
  require('[');
  // number() also takes integers, so "3" becomes 3.0. Whether the count fits the shape is checked
  // by NdArray's constructor.
  items(']', [&] { elements.push_back(word().number()); });
  require('>');
  return {std::move(shape), std::move(elements)};
}

/// A value that is written without quotes or brackets.
Value Parser::word() {
  using Limits = std::numeric_limits<double>;
  // This peek also moves past white space, which the skipWord calls below rely on.
  if (isDigit(peek())) return number();
  // Must come before the test for a minus sign, since number() would take the "-" alone and fail.
  if (skipWord("-Infinity")) return -Limits::infinity();
  if (peek() == '-') return number();
  if (skipWord("null")) return {};
  if (skipWord("true")) return 1;
  if (skipWord("false")) return 0;
  if (skipWord("NaN")) return Limits::quiet_NaN();
  if (skipWord("Infinity")) return Limits::infinity();
  expected("a value");
}

Value Parser::number() {
  const std::string_view rest = text_.substr(offset_);
  const auto belongs = [](char byte) {
    return isDigit(byte) || byte == '.' || byte == '-' || byte == '+' || byte == 'e' || byte == 'E';
  };
  const std::string_view digits(rest.begin(), std::ranges::find_if_not(rest, belongs));
  std::int64_t integer = 0;
  double real = 0;
  // The integer is tried first, so "12" stays one. "1e5" stops it at the "e", and
  // 9223372036854775808 overflows it, so both become doubles.
  const bool isInteger = numbers::parsePlain(digits, integer);
  if (!isInteger && !numbers::parsePlain(digits, real)) expected("a number");
  offset_ += digits.size();
  return isInteger ? Value(integer) : Value(real);
}

std::string Parser::text() {
  if (peek() != '"') expected("a name in quotes");
  ++offset_;
  const auto isSpecial = [](char byte) {
    return byte == '"' || byte == '\\' || static_cast<unsigned char>(byte) < ' ';
  };
  std::string text;
  for (;;) {
    const std::string_view rest = text_.substr(offset_);
    const std::string_view plain(rest.begin(), std::ranges::find_if(rest, isSpecial));
    text += plain;
    offset_ += plain.size();
    // skip would not do here: it would pass over a raw line break before looking for the mark, and
    // over blanks after a backslash. A control byte or the end of the text therefore ends in the
    // error below.
    if (skipWord("\"")) return text;
    if (!skipWord("\\")) expected("a closing quote");
    appendEscaped(text);
  }
}

void Parser::appendEscaped(std::string& text) {
  // "u" is not among escapeLetters, as it needs four digits after it. For the others, the letter's
  // index is also the index of its byte in escapedBytes.
  if (skipWord("u")) return appendUTF8(scalar(), text);
  const std::size_t known = offset_ < text_.size() ? escapeLetters.find(text_[offset_]) : std::string_view::npos;
  if (known == std::string_view::npos) expected("an escape letter");
  text += escapedBytes[known];
  ++offset_;
}

/// Reads on from "\u". Half a surrogate pair is replaced, and so is zero, at which a text would end for its users.
char32_t Parser::scalar() {
  const char32_t first = codeUnit();
  if (first == 0 || isAmong(lowSurrogates, first)) return replacementCharacter;
  if (!isAmong(highSurrogates, first)) return first;
  const std::size_t afterFirst = offset_;
  // For D83D and DE00 this gives 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
  if (const char32_t second = skipWord("\\u") ? codeUnit() : 0; isAmong(lowSurrogates, second))
    return 0x10000 + (first - highSurrogates) * surrogatesEach + (second - lowSurrogates);
  offset_ = afterFirst;
  return replacementCharacter;
}

char32_t Parser::codeUnit() {
  constexpr std::size_t length = 4;
  const std::string_view digits = text_.substr(offset_, length);
  std::uint16_t unit = 0;
  // Near the end of the text substr returns fewer than four bytes, and from_chars stops early at a
  // byte that is no hexadecimal digit. Four digits always fit into 16 bits.
  if (digits.size() < length || std::from_chars(digits.begin(), digits.end(), unit, 16).ptr != digits.end())
    expected("four hexadecimal digits");
  offset_ += length;
  return unit;
}

}  // namespace quenfold::ulmoq::json
