#pragma once

#include <cstddef>
#include <string>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq::json {

inline constexpr std::size_t defaultChunkSize = std::size_t{1} << 18;

/// Reads an array of records, or one record a line, in parallel, as docs/table-files.md describes. No value depends on
/// `chunkSize`. What is thrown names the file.
[[nodiscard]] Table read(const std::string& path, std::size_t chunkSize = defaultChunkSize);

}  // namespace quenfold::ulmoq::json
