#include "Formats/Csv/Layout.hpp"

#include <algorithm>
#include <unordered_map>

#include <Kembrik/Unicode.hpp>

#include "Formats/TextFiles.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq::csv {
namespace {

/// The file without a byte-order mark, and without the line breaks at its end.
Extent contentsOf(const kembrik::InputFile& file, const Dialect& dialect) {
  constexpr std::uint64_t glimpse = 256;
  constexpr std::string_view lineBreaks = "\r\n";
  std::string text;
  readExtent(file, {0, std::min(glimpse, file.size())}, text);
  Extent contents{text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0, file.size()};
  const bool endsLinesWithBreaks = dialect.terminator.find_first_not_of(lineBreaks) == std::string::npos;
  for (bool mayEndInBreak = endsLinesWithBreaks; mayEndInBreak && contents.size() > 0;) {
    readExtent(file, {contents.end - std::min(glimpse, contents.size()), contents.end}, text);
    const std::size_t kept = text.find_last_not_of(lineBreaks) + 1;
    contents.end -= text.size() - kept;
    mayEndInBreak = kept == 0;
  }
  return contents;
}

/// Moves past the next line that is neither blank nor a comment. Gives where it started and what it was.
std::optional<std::pair<std::uint64_t, Line>> readFilledLine(Cursor& cursor, std::size_t mostFields,
                                                             Cursor::Beyond beyond) {
  while (!cursor.isAtEnd()) {
    const std::uint64_t start = cursor.offset();
    if (const Line line = cursor.readLine(mostFields, beyond); line != Line::blank && line != Line::comment)
      return {{start, line}};
  }
  return std::nullopt;
}

/// How the first line of a text ends under a dialect.
struct FirstLine {
  std::size_t end = 0;
  std::size_t fieldCount = 0;
  /// Whether it ends with the text, and might go on behind it.
  bool mayGoOn = false;
};

FirstLine firstLineOf(const std::string& text, const Dialect& dialect, std::vector<Field>& fields) {
  Parser parser(text, dialect);
  fields.clear();
  static_cast<void>(parser.readLine(fields, mostColumns));
  return {parser.offset(), fields.size(), parser.isAtEnd()};
}

/// The header's names into `layout`. A column that has none, quoted or not, is called after its position, and a
/// repeated name gets a number.
void nameColumns(Layout& layout, const Cursor& cursor, bool isHeader) {
  std::vector<std::string>& names = layout.names;
  names.reserve(cursor.fields().size());
  std::unordered_map<std::string, std::size_t, kembrik::CanonicalHash, kembrik::CanonicalEqual> repeats;
  std::vector<std::size_t> repeated;
  for (const Field& field : cursor.fields()) {
    const bool isNamed = isHeader && !field.raw.empty();
    if (isNamed && !kembrik::isValidUTF8(field.raw)) layout.repairedNames.push_back(names.size());
    names.push_back(isNamed ? cursor.textOf(field) : fmt::format("X{}", names.size() + 1));
    if (!repeats.emplace(names.back(), 0).second) repeated.push_back(names.size() - 1);
  }
  for (const std::size_t position : repeated) {
    const std::string stem = names[position];
    do names[position] = fmt::format("{}.{}", stem, ++repeats[stem]);
    while (!repeats.emplace(names[position], 0).second);
  }
}

/// For a malformed `line` in which a closing quote is followed by a mark that commonly separates fields, a sentence
/// that says so; otherwise nothing.
std::string delimiterHint(const kembrik::InputFile& file, Extent line, const Dialect& dialect) {
  constexpr std::uint64_t glimpse = std::uint64_t{1} << 16;
  if (dialect.quote.empty()) return {};
  std::string text;
  readExtent(file, {line.begin, std::min(line.end, line.begin + glimpse)}, text);
  struct Candidate {
    std::string_view mark, one, many;
  };
  for (const auto& [mark, one, many] :
       {Candidate{";", "a semicolon", "semicolons"}, Candidate{"\t", "a tab", "tabs"}, Candidate{"|", "a bar", "bars"}})
    if (dialect.delimiter != mark && text.find(dialect.quote + std::string(mark)) != std::string::npos)
      return fmt::format(
          " A quote there is followed by {}, so the fields may be separated by {}: the option "
          "'delimiter' reads such a file.",
          one, many);
  return {};
}

bool isAllQuoted(const Cursor& cursor) { return std::ranges::all_of(cursor.fields(), &Field::isQuoted); }

/// Where the body ends if it is to hold no more than `rowLimit` rows.
std::uint64_t endAfter(std::uint64_t rowLimit, Cursor cursor, const Layout& layout) {
  for (std::uint64_t rows = 0; rows < rowLimit && !cursor.isAtEnd();) {
    const Line line = cursor.readLine(layout.names.size(), Cursor::Beyond::unsplit);
    rows += layout.isRow(line, cursor.fields().size());
  }
  return cursor.offset();
}

}  // namespace

Options withLineEndsOf(const kembrik::InputFile& file, Options options) {
  Dialect& dialect = options.dialect;
  if (dialect.terminator != "\n") return options;
  // Up to the first line break outside quotes, both readings agree. A carriage return that comes first, and that no
  // line feed follows, is the file's line end. The glimpse grows until one of the readings ends its first line in it,
  // however far that lies.
  Dialect returns = dialect;
  returns.terminator = "\r";
  std::string text;
  std::vector<Field> fields;
  for (std::uint64_t glimpse = std::uint64_t{1} << 16;; glimpse *= 2) {
    readExtent(file, {0, std::min(glimpse, file.size())}, text);
    const FirstLine feeds = firstLineOf(text, dialect, fields);
    const FirstLine returned = firstLineOf(text, returns, fields);
    if (feeds.mayGoOn && returned.mayGoOn && text.size() < file.size()) {
      if (feeds.fieldCount > mostColumns) return options;  // The line is refused as it is read.
      continue;
    }
    if (returned.end < feeds.end) dialect = std::move(returns);
    return options;
  }
}

Layout layoutOf(const kembrik::InputFile& file, const Options& options) {
  const Dialect& dialect = options.dialect;
  const Extent contents = contentsOf(file, dialect);
  Cursor cursor(file, contents, dialect);
  for (std::uint64_t line = 0; line < options.skippedLines && !cursor.isAtEnd(); ++line) cursor.skipLine();

  const auto first = readFilledLine(cursor, mostColumns, Cursor::Beyond::refused);
  if (!first && options.skippedLines > 0) throw Error("It is empty after the {} skipped lines.", options.skippedLines);
  if (!first) throw Error("It is empty.");
  const auto [start, line] = *first;
  if (line == Line::malformed)
    throw Error("Something follows a closing quote on line {}.{}", lineNumbersAt(file, dialect, {start})[0],
                delimiterHint(file, {start, cursor.offset()}, dialect));

  Layout layout{.body = {options.hasHeader ? cursor.offset() : start, contents.end}};
  nameColumns(layout, cursor, options.hasHeader);
  if (options.rowLimit) layout.body.end = endAfter(*options.rowLimit, Cursor(file, layout.body, dialect), layout);
  if (options.hasHeader && isAllQuoted(cursor) && !std::ranges::all_of(layout.names, needsQuotes)) {
    Cursor body(file, layout.body, dialect);
    layout.quotesEverything = readFilledLine(body, layout.names.size(), Cursor::Beyond::unsplit) && isAllQuoted(body);
  }
  return layout;
}

}  // namespace quenfold::ulmoq::csv
