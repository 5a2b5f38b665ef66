/*
 * Lists the locations in an image column in row order, one for each row, and throws at the first
 * cell that is not a text.
 */
#include "Learners/Image/ImageFiles.hpp"

namespace quenfold::ulmoq {

std::vector<URL> imageFilesOf(const Table& table, std::string_view column) {
  const Column& cells = table.column(column);
  std::vector<URL> files;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    if (cells.type() != Type::text || cells.isMissing(row)) {
      throw Error("Row {} of the column '{}' does not hold the location of an image.", row, column);
    }
    files.push_back(URL::fromStringOrPath(cells.text(row)));
  }
  return files;
}

}  // namespace quenfold::ulmoq
