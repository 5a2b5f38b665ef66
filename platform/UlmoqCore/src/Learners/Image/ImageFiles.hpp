#pragma once

#include <string_view>
#include <vector>

#include <Kembrik/URL.hpp>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// The files that a column names, by file URL or plain path. Throws an `Error` that names the column unless every cell
/// is a text.
[[nodiscard]] std::vector<URL> imageFilesOf(const Table& table, std::string_view column);

}  // namespace quenfold::ulmoq
