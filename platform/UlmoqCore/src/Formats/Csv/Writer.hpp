#pragma once

#include <string>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq::csv {

/// Writes a file, whole or not at all, that `read` gives back as the same values under the default options.
void write(const Table& table, const std::string& path);

}  // namespace quenfold::ulmoq::csv
