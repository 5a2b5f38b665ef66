/*
 * Reads a file through a window of text that moves along with the cursor. `rest_` is what is still
 * to be read, and `window_` is the part of the file that `text_` holds. `readLine` parses in the
 * window and `skipLine` searches it for the terminator; both leave `rest_.begin` behind the line,
 * so calls to them can be mixed. When a line does not fit, a larger window is loaded from the
 * line's start and the line is parsed afresh.
 */
#include "Formats/Csv/Cursor.hpp"

#include <algorithm>

#include <Kembrik/Unicode.hpp>

#include "Values/Error.hpp"

namespace quenfold::ulmoq::csv {
namespace {

constexpr std::uint64_t leastWindow = 8192;

}  // namespace

void readExtent(const kembrik::InputFile& file, Extent extent, std::string& text) {
  text.resize(extent.size());
  file.read(extent.begin, text.data(), text.size());
}

Cursor::Cursor(const kembrik::InputFile& file, Extent extent, const Dialect& dialect)
    : file_(file), dialect_(dialect), rest_(extent), window_{extent.begin, extent.begin} {}

void Cursor::skipLine() {
  const auto search = [&] { return text_.find(dialect_.terminator, rest_.begin - window_.begin); };
  std::size_t found = search();
  while (found == std::string::npos && window_.end != rest_.end) {
    // What was searched is left behind, but for where a terminator of more bytes may start, so that a long line
    // takes no more memory than a short one.
    rest_.begin =
        std::max(rest_.begin, window_.end - std::min<std::uint64_t>(window_.size(), dialect_.terminator.size() - 1));
    advanceWindow();
    found = search();
  }
  rest_.begin = found == std::string::npos ? rest_.end : window_.begin + found + dialect_.terminator.size();
  if (dialect_.terminator == "\r" && !isAtEnd()) {  // A line feed behind it belongs to the same line end.
    // Read from the file and not from `text_`, since the window may end right behind the carriage
    // return.
    char next = 0;
    file_.read(rest_.begin, &next, 1);
    rest_.begin += next == '\n';
  }
  // The parser still stands where it stopped before the skip, so the next `readLine` must load a
  // window from here.
  parser_.reset();
}

Line Cursor::readLine(std::size_t mostFields, Beyond beyond) {
  if (!parser_) advanceWindow();
  for (;; advanceWindow()) {
    fields_.clear();
    const Line line = parser_->readLine(fields_, mostFields);
    // Checked before more text is loaded, so an overlong line is refused without growing the
    // window to its end.
    if (beyond == Beyond::refused && fields_.size() > mostFields)
      throw Error("Line {} has more than {} fields, and a table can have no more columns than that.",
                  lineNumbersAt(file_, dialect_, {rest_.begin})[0], mostFields);
    if (parser_->isAtEnd() && window_.end != rest_.end) continue;  // The line may go on behind the window.
    if (line == Line::unclosed) refuseUnclosedQuote(file_, dialect_, rest_.begin);
    rest_.begin = window_.begin + parser_->offset();
    return line;
  }
}

std::string Cursor::textOf(const Field& field) const {
  std::string scratch;
  return kembrik::repairedUTF8(parser_->decoded(field, scratch));
}

void Cursor::advanceWindow() {
  // A line of 20000 bytes at the start of a long file is tried with 8192, 16384 and then 32768
  // bytes.
  const std::uint64_t size = std::max(leastWindow, 2 * (window_.end - rest_.begin));
  window_ = {rest_.begin, rest_.begin + std::min(size, rest_.size())};
  readExtent(file_, window_, text_);
  // The parser points into `text_`, so it is made anew after the load.
  parser_.emplace(text_, dialect_);
}

std::vector<std::uint64_t> lineNumbersAt(const kembrik::InputFile& file, const Dialect& dialect,
                                         const std::vector<std::uint64_t>& offsets) {
  Cursor cursor(file, {0, file.size()}, dialect);
  std::vector<std::uint64_t> numbers;
  std::uint64_t linesPassed = 0;
  for (const std::uint64_t offset : offsets) {
    // Counts the lines that start at or before the offset: with four bytes to a line, offset 4
    // gives 2. The cursor does not go back, hence the rising order.
    for (; cursor.offset() <= offset && !cursor.isAtEnd(); ++linesPassed) cursor.skipLine();
    numbers.push_back(linesPassed);
  }
  return numbers;
}

void refuseUnclosedQuote(const kembrik::InputFile& file, const Dialect& dialect, std::uint64_t offset) {
  throw Error("A quote in the row that starts on line {} never closes.", lineNumbersAt(file, dialect, {offset})[0]);
}

}  // namespace quenfold::ulmoq::csv
