/*
 * Renders columns and tables as short text. Both summaries start from `previewOf`, which turns the
 * first cells into escaped, shortened strings; a table then pads these to one width for each
 * column and joins the columns line by line. Widths are counted in characters, not bytes.
 */
#include "Tables/Summary.hpp"

#include <fmt/ranges.h>

#include "Tables/Conversion.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t previewedRows = 10;
constexpr std::size_t widestCell = 32;
constexpr std::string_view ellipsis = "...";
constexpr std::string_view gutter = "  ";

/// `text` on one line, with no control character that could upset a terminal.
std::string printable(std::string_view text) {
  std::string line;
  for (const char byte : text) {
    // As an unsigned value, a byte of a multi-byte UTF-8 character is above `' '` and passes
    // unchanged; a negative `char` would be escaped. Byte 27 becomes `\x1b`.
    switch (const auto code = static_cast<unsigned char>(byte)) {
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\t': line += "\\t"; break;
      default: line += code < ' ' ? fmt::format("\\x{:02x}", code) : std::string(1, byte);
    }
  }
  return line;
}

std::vector<std::string> previewOf(const Column& column) {
  std::vector<std::string> texts;
  for (std::size_t row = 0; row < std::min(column.size(), previewedRows); ++row) {
    std::string text = column.isMissing(row) ? std::string(nameOf(Type::undefined)) : printable(cellText(column[row]));
    // Escaping comes first, so the limit applies to what is shown. A text of 33 characters keeps
    // 29 and gets the ellipsis, 32 in all.
    if (kembrik::characterPrefix(text, widestCell).size() < text.size())
      text = std::string(kembrik::characterPrefix(text, widestCell - ellipsis.size())).append(ellipsis);
    texts.push_back(std::move(text));
  }
  if (column.size() > previewedRows) texts.emplace_back(ellipsis);
  return texts;
}

/// The lines of one column, all of one width. Numbers stand to the right.
std::vector<std::string> alignedLines(std::string_view name, const Column& column) {
  std::vector<std::string> lines = previewOf(column);
  constexpr std::size_t ruleLine = 2;
  lines.insert(lines.begin(), {printable(name), std::string(nameOf(column.type())), ""});
  std::size_t width = 0;
  for (const std::string& line : lines) width = std::max(width, kembrik::characterCount(line));
  // The rule is filled only now, as its length is the width of the widest line. It was empty while
  // widths were measured, and needs no padding below.
  lines[ruleLine].assign(width, '-');
  for (std::string& line : lines)
    line.insert(column.isNumeric() ? 0 : line.size(), width - kembrik::characterCount(line), ' ');
  return lines;
}

std::string counted(std::size_t count, std::string_view noun) {
  return fmt::format("{} {}{}", count, noun, count == 1 ? "" : "s");
}

}  // namespace

std::string summaryOf(const Column& column) {
  return fmt::format("{}, {}: [{}]", nameOf(column.type()), counted(column.size(), "row"),
                     fmt::join(previewOf(column), ", "));
}

std::string summaryOf(const Table& table) {
  std::vector<std::string> lines;
  for (const std::string& name : table.names()) {
    const std::vector<std::string> parts = alignedLines(name, table.column(name));
    // The columns of a table have equal length, so each gives the same number of lines and this
    // grows `lines` only for the first.
    lines.resize(parts.size());
    for (std::size_t line = 0; line < parts.size(); ++line) lines[line].append(parts[line]).append(gutter);
  }
  std::string text;
  // Drops the last gutter and any padding before it. For a line of spaces, `npos + 1` is 0, which
  // leaves it empty.
  for (const std::string& line : lines) text.append(line, 0, line.find_last_not_of(' ') + 1).push_back('\n');
  return text + fmt::format("[{} x {}]", counted(table.rowCount(), "row"), counted(table.columnCount(), "column"));
}

}  // namespace quenfold::ulmoq
