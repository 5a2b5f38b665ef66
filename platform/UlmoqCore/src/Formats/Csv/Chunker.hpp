#pragma once

#include <vector>

#include "Formats/Csv/Cursor.hpp"

namespace quenfold::ulmoq::csv {

/// Whole records, which one thread can parse without knowing the rest of the file.
struct Chunk {
  Extent extent;
  /// The number of its rows, or more if some lines are no rows.
  std::uint64_t mostRows = 0;
};

/// Cuts `extent`, which starts with a record, into chunks of about `chunkSize` bytes. They depend on nothing but the
/// file. Throws `Error` if a quote never closes.
[[nodiscard]] std::vector<Chunk> chunksOf(const kembrik::InputFile& file, Extent extent, const Dialect& dialect,
                                          std::uint64_t chunkSize);

}  // namespace quenfold::ulmoq::csv
