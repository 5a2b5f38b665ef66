#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Formats/Csv/Options.hpp"
#include "Tables/Table.hpp"

namespace quenfold::ulmoq::csv {

struct Reading {
  Table table;
  /// If malformed lines were skipped, a sentence that says how many and which. The user must get to see it.
  std::optional<std::string> notice;
  /// If names of the columns read were not valid UTF-8, a sentence that says which and what they are now. The user
  /// must get to see it too.
  std::optional<std::string> namesNotice;
  /// If columns of texts hold only numbers written with a decimal comma, a sentence that names them and says so. The
  /// user must get to see it as well.
  std::optional<std::string> decimalCommaNotice;
};

/// Small enough for a chunk's text and cells to stay in a processor's cache.
inline constexpr std::uint64_t defaultChunkSize = std::uint64_t{1} << 20;
/// How many bytes a chunk holds at least for each column, by default. Each column takes some memory in each chunk,
/// which the chunk's text then outweighs, however wide the table.
inline constexpr std::uint64_t leastChunkBytesPerColumn = 256;

/// Reads delimited text in parallel, as docs/table-files.md describes. No value depends on `chunkSize`, which is by
/// default `defaultChunkSize`, or `leastChunkBytesPerColumn` for each column if that is more. What is thrown names
/// the file.
[[nodiscard]] Reading read(const std::string& path, const Options& options = {},
                           std::optional<std::uint64_t> chunkSize = std::nullopt);

}  // namespace quenfold::ulmoq::csv
