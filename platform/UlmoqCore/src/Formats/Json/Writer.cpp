/*
 * Prints each row as a JSON object into the buffer it is given, while `writeRows` puts the blocks
 * and the enclosing brackets into the file.
 */
#include "Formats/Json/Writer.hpp"

#include "Formats/TextFiles.hpp"
#include "Values/JsonNotation.hpp"

namespace quenfold::ulmoq::json {

void write(const Table& table, const std::string& path) {
  const auto printRecords = [&](std::size_t begin, std::size_t end, TextBuffer& output) {
    for (std::size_t row = begin; row < end; ++row) {
      // With the comma before each record but row 0, no block needs to know whether it is the
      // last.
      output.append(std::string_view(row == 0 ? "\n" : ",\n"));
      for (std::size_t column = 0; column < table.columnCount(); ++column) {
        output.push_back(column == 0 ? '{' : ',');
        printText(table.names()[column], output);
        output.push_back(':');
        print(table.columns()[column][row], Notation::standard, output);
      }
      output.push_back('}');
    }
  };
  writeRows(path, "[", table, printRecords, "\n]\n");
}

}  // namespace quenfold::ulmoq::json
