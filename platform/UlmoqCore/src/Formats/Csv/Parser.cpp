/*
 * Splits delimited text into fields without copying it: `raw` is a view of the text, with flags
 * for quotes and for contents that need decoding. A table of suspect bytes lets the scans run on
 * until a mark may begin. `readLine` takes plain fields in a fast loop, hands a difficult one to
 * `readField`, and then returns to the fast loop. Decoding is a separate step that must judge
 * escapes just as the reading did, so both ask `escapedLength`.
 */
#include "Formats/Csv/Parser.hpp"

#include <algorithm>

#include "Formats/TextFiles.hpp"
#include "Values/Error.hpp"
#include "Values/JsonNotation.hpp"
#include "Values/Numbers.hpp"

namespace quenfold::ulmoq::csv {
namespace {

bool startsWithMark(std::string_view text, std::string_view mark) {
  return !mark.empty() && !text.empty() && text.front() == mark.front() && (mark.size() == 1 || text.starts_with(mark));
}

/// The byte that `mark` consists of; or, if it is longer, a number that no byte equals.
int soleByteOf(std::string_view mark) { return mark.size() == 1 ? static_cast<unsigned char>(mark.front()) : -1; }

}  // namespace

// The parser keeps pointers into `text`, which must outlive it and stay unchanged.
Parser::Parser(const std::string& text, const Dialect& dialect)
    : dialect_(dialect), begin_(text.c_str()), next_(begin_), end_(begin_ + text.size()) {
  for (const auto* mark : {&dialect.delimiter, &dialect.terminator, &dialect.quote, &dialect.escape, &dialect.comment})
    isSuspect_[static_cast<unsigned char>((*mark)[0])] = true;
  // The zero behind the text stops the scans, which therefore need no check for the end. A
  // carriage return may begin a line end even where the terminator is a line feed.
  isSuspect_['\r'] = isSuspect_['\0'] = true;
}

Line Parser::readLine(std::vector<Field>& fields, std::size_t mostFields) {
  const std::size_t first = fields.size();
  // The `min` keeps the sum from overflowing. With 2 fields already there and at most 3 wanted,
  // the limit is 6, which leaves room for one too many.
  const std::size_t limit = first + std::min(mostFields, std::numeric_limits<std::size_t>::max() - 1 - first) + 1;
  bool isMalformed = false;
  Stop stop = Stop::delimiter;
  Field beyond;  // each field past the limit in turn
  while (stop == Stop::delimiter) {
    if (fields.size() < limit && readPlainFields(fields, limit))
      stop = Stop::terminator;
    else
      stop = readField(fields.size() < limit ? fields.emplace_back() : beyond, isMalformed);
  }

  if (stop == Stop::endInQuotes) return Line::unclosed;
  if (isMalformed) return Line::malformed;
  // A line of just `""` is a record. A blank line leaves its one empty field in `fields`, so it
  // can be a row of a single column, while a comment line takes its field back.
  if (fields.size() > first + 1 || fields.back().isQuoted || !fields.back().raw.empty()) return Line::record;
  if (stop != Stop::comment) return Line::blank;
  fields.pop_back();
  return Line::comment;
}

/// The quick way through fields that hold nothing special, until `fields` has `limit` of them. Tells whether they
/// reached the end of the line.
bool Parser::readPlainFields(std::vector<Field>& fields, std::size_t limit) {
  const int delimiter = soleByteOf(dialect_.delimiter);
  const int terminator = soleByteOf(dialect_.terminator);
  const char* start = next_;
  bool endsLine = false;
  while (!endsLine && *start != ' ' && fields.size() < limit) {
    const char* stop = start;
    while (!isSuspect_[static_cast<unsigned char>(*stop)]) ++stop;
    const int mark = static_cast<unsigned char>(*stop);
    // `next_` then returns to the start of this field, so that `readField` sees it whole. Marks of
    // several bytes are -1 here, so they come this way too.
    if ((mark != delimiter && mark != terminator) || stop == end_) break;
    fields.emplace_back().raw = {start, stop};
    endsLine = mark == terminator;
    start = stop + 1 + (endsLine && terminator == '\r' && stop[1] == '\n');
  }
  next_ = start;
  return endsLine;
}

Parser::Stop Parser::readField(Field& field, bool& isMalformed) {
  if (dialect_.skipInitialSpaces) skipSpaces();
  if (!skip(dialect_.quote)) return readBare(field);
  if (!readQuoted(field)) return Stop::endInQuotes;
  if (skip(dialect_.delimiter)) return Stop::delimiter;
  Field trailer;
  const Stop stop = readBare(trailer);
  // Blanks may follow a closing quote: `"a" ,b` is well-formed and `"a"b,c` is not. Reading goes
  // on to the line's end even so, which puts the next line at its right start.
  isMalformed |= trailer.raw.find_first_not_of(" \t") != std::string_view::npos;
  return stop;
}

Parser::Stop Parser::readBare(Field& field) {
  const char* start = next_;
  for (;;) {
    skipToSuspect();
    field.raw = {start, next_};
    if (skip(dialect_.delimiter)) return Stop::delimiter;
    if (skipTerminator()) return Stop::terminator;
    if (skip(dialect_.comment)) break;
    if (!skipEscaped(field, start)) ++next_;
  }
  // Trailing blanks go just before a comment. With `#` as its mark, `a #x` gives `a`, whereas `a
  // ,b` keeps the space.
  field.raw = field.raw.substr(0, field.raw.find_last_not_of(" \t") + 1);
  skipComment();
  return Stop::comment;
}

/// Reads on from an opening quote. Tells whether it was closed.
bool Parser::readQuoted(Field& field) {
  const char* start = next_;
  field.isQuoted = true;
  for (skipToSuspect(); !isAtEnd(); skipToSuspect()) {
    field.raw = {start, next_};
    if (skip(dialect_.quote)) {
      if (!dialect_.doubleQuote || !skip(dialect_.quote)) return true;
      // The raw text of `"a""b"` is `a""b`, and this flag tells that it differs from what it
      // stands for.
      field.isEncoded = true;
    } else if (!skipEscaped(field, start)) {
      ++next_;
    }
  }
  return false;
}

void Parser::skipSpaces() {
  // With a space as delimiter, runs of spaces merge, so that `a  b` has two fields.
  const bool spacesDelimit = dialect_.delimiter == " ";
  while (*next_ == ' ' && (spacesDelimit || !isAt(dialect_.delimiter)) && !isAt(dialect_.terminator) &&
         !isAt(dialect_.comment))
    ++next_;
}

void Parser::skipToSuspect() {
  const char* suspect = next_;
  while (!isSuspect_[static_cast<unsigned char>(*suspect)]) ++suspect;
  if (*suspect == '\0' && suspect != end_) throw Error("It holds a zero byte, so it is binary or not UTF-8 text.");
  next_ = suspect;
}

void Parser::skipComment() {
  for (skipToSuspect(); !skipTerminator(); skipToSuspect()) ++next_;
}

bool Parser::skip(std::string_view mark) {
  if (!isAt(mark)) return false;
  next_ += mark.size();
  return true;
}

/// The end of the text counts as a terminator. A carriage return and a line feed are one line end, whichever of them
/// is the terminator.
bool Parser::skipTerminator() {
  const int terminator = soleByteOf(dialect_.terminator);
  // Tried before the carriage return alone, which would match too and leave the line feed at the
  // start of the next line.
  if (terminator == '\r' && skip("\r\n")) return true;
  return isAtEnd() || skip(dialect_.terminator) || (terminator == '\n' && skip("\r\n"));
}

bool Parser::skipEscaped(Field& field, const char* fieldStart) {
  if (!isAt(dialect_.escape)) return false;
  const char* escaped = next_ + dialect_.escape.size();
  const std::size_t length = escapedLength({escaped, end_}, field.isQuoted, next_ == fieldStart);
  // With a backslash as escape, `C:\temp` needs no decoding, as the backslash stands for itself,
  // but `a\,b` does.
  field.isEncoded |= length > 0;
  next_ = escaped + length;
  return true;
}

bool Parser::isAt(std::string_view mark) const { return startsWithMark({next_, end_}, mark); }

/// How many bytes an escape makes literal. Before anything that needs no escape, none: then it stands for itself.
std::size_t Parser::escapedLength(std::string_view afterEscape, bool isQuoted, bool isFirst) const {
  for (const auto* mark : {&dialect_.quote, &dialect_.escape})
    if (startsWithMark(afterEscape, *mark)) return mark->size();
  // Within quotes these marks are plain text already. The terminator is not among the marks tried,
  // so an escape before it does not carry the line on.
  for (const auto* mark : {&dialect_.delimiter, &dialect_.comment})
    if (!isQuoted && startsWithMark(afterEscape, *mark)) return mark->size();
  return isFirst && json::opensContainer(afterEscape) && !startsWithMark(afterEscape, dialect_.terminator);
}

bool Parser::startsWithEscapedBracket(const Field& field) const {
  return field.isEncoded && startsWithMark(field.raw, dialect_.escape) &&
         json::opensContainer(field.raw.substr(dialect_.escape.size()));
}

std::string_view Parser::decodedInto(const Field& field, std::string& scratch) const {
  scratch.clear();
  for (std::string_view rest = field.raw; !rest.empty();) {
    std::size_t kept = 1;
    if (field.isQuoted && startsWithMark(rest, dialect_.quote)) {
      kept = dialect_.quote.size();
      // Drops the first quote of a doubled pair, and the copy below keeps the second.
      rest.remove_prefix(std::min(kept, rest.size()));
    } else if (startsWithMark(rest, dialect_.escape)) {
      const std::string_view afterEscape = rest.substr(dialect_.escape.size());
      // The sizes are equal at the start of the field alone, which matches the `isFirst` that
      // `skipEscaped` passes.
      if (const std::size_t length = escapedLength(afterEscape, field.isQuoted, rest.size() == field.raw.size())) {
        kept = length;
        rest = afterEscape;
      }
    }
    scratch += rest.substr(0, kept);
    rest.remove_prefix(std::min(kept, rest.size()));
  }
  return scratch;
}

bool needsQuotes(std::string_view text) {
  static constexpr auto isMark = [] {
    std::array<bool, 256> table{};
    for (const unsigned char mark : std::string_view(",\"\\\r\n")) table[mark] = true;
    return table;
  }();
  if (text.empty() || text == "NA" || text.front() == ' ' || text.back() == ' ' || text.starts_with(byteOrderMark))
    return true;
  bool holdsMark = false;
  for (const unsigned char byte : text) holdsMark |= isMark[byte];
  const char lead = static_cast<char>(text.front() | ('a' - 'A'));
  // A shortcut past `parseNumber`: `Total` is ruled out by its first letter, while words in i or
  // n, such as `inf` and `nan`, are still parsed. It must let through any letter that
  // `parseNumber` accepts at the start.
  const bool startsWord = lead >= 'a' && lead <= 'z' && lead != 'i' && lead != 'n';
  double number = 0;
  return holdsMark || (!startsWord && parseNumber(text, number));
}

}  // namespace quenfold::ulmoq::csv
