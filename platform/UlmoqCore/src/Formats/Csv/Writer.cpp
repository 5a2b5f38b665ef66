#include "Formats/Csv/Writer.hpp"

#include "Formats/Csv/Parser.hpp"
#include "Formats/TextFiles.hpp"
#include "Values/JsonNotation.hpp"

namespace quenfold::ulmoq::csv {
namespace {

/// Prints what stands between the quotes. A backslash is doubled only where a reader would take it for an escape, so
/// that programs which know no escapes get most paths right as well.
void printEncoded(std::string_view text, TextBuffer& output) {
  for (std::size_t index = 0; index < text.size(); ++index) {
    const char byte = text[index];
    const std::string_view rest = text.substr(index + 1);
    const bool wouldEscape = byte == '\\' && (rest.empty() || rest.front() == '\\' || rest.front() == '"' ||
                                              (index == 0 && json::opensContainer(rest)));
    if (byte == '"' || wouldEscape) output.push_back(byte);
    output.push_back(byte);
  }
}

void printField(std::string_view text, TextBuffer& output, bool escapesBracket = false) {
  if (!escapesBracket && !needsQuotes(text)) return output.append(text);
  output.push_back('"');
  if (escapesBracket) output.push_back('\\');
  printEncoded(text, output);
  output.push_back('"');
}

void printCell(const Column& column, std::size_t row, TextBuffer& output) {
  switch (column.type()) {
    case Type::integer: return printNumber(column.integers()[row], output);
    case Type::real: return printNumber(column.reals()[row], output);
    case Type::text: {
      const std::string_view text = column.text(row);
      return printField(text, output, json::opensContainer(text) && json::containerFrom(text));
    }
    default: {
      TextBuffer container;
      json::print(column[row], json::Notation::exact, container);
      return printField({container.data(), container.size()}, output);
    }
  }
}

}  // namespace

void write(const Table& table, const std::string& path) {
  TextBuffer header;
  for (const std::string& name : table.names()) {
    printField(name, header);
    header.push_back(&name == &table.names().back() ? '\n' : ',');
  }

  // A row that is one missing cell must not be a blank line, which most readers drop.
  const std::string_view missing = table.columnCount() == 1 ? "NA" : "";
  const auto printRows = [&](std::size_t begin, std::size_t end, TextBuffer& output) {
    for (std::size_t row = begin; row < end; ++row) {
      for (const Column& column : table.columns()) {
        column.isMissing(row) ? output.append(missing) : printCell(column, row, output);
        output.push_back(',');
      }
      output[output.size() - 1] = '\n';
    }
  };
  writeRows(path, {header.data(), header.size()}, table, printRows, "");
}

}  // namespace quenfold::ulmoq::csv
