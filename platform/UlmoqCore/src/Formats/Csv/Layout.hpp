#pragma once

#include <string>
#include <vector>

#include "Formats/Csv/Cursor.hpp"

namespace quenfold::ulmoq::csv {

/// The most columns that a file can give. Each takes memory even where all its fields are empty, so a line of a few
/// megabytes of delimiters could take gigabytes.
inline constexpr std::size_t mostColumns = std::size_t{1} << 20;

/// What the start of a file says about the rest.
struct Layout {
  /// One distinct name for each field of a row.
  std::vector<std::string> names;
  /// Where the rows are that the options ask for.
  Extent body;
  /// Whether the header and the first row have every field in quotes, even where there is no need.
  bool quotesEverything = false;
  /// The positions of the names that were not valid UTF-8, and hold U+FFFD for what was ill-formed.
  std::vector<std::size_t> repairedNames;

  /// Whether a line with that many fields is a row. A blank one is only where rows have a single field.
  [[nodiscard]] bool isRow(Line line, std::size_t fieldCount) const {
    return (line == Line::record || line == Line::blank) && fieldCount == names.size();
  }
};

/// `options`, unless their terminator is a line feed (the default) and the file's first line ends in a carriage return
/// alone: then a carriage return is the terminator.
[[nodiscard]] Options withLineEndsOf(const kembrik::InputFile& file, Options options);

/// Reads the header, or the first row if there is none. Throws `Error` if there is no such line or it is malformed.
[[nodiscard]] Layout layoutOf(const kembrik::InputFile& file, const Options& options);

}  // namespace quenfold::ulmoq::csv
