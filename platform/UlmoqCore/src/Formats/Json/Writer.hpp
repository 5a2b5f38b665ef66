#pragma once

#include <string>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq::json {

/// Writes an array of records in standard JSON, one a line, whole or not at all.
void write(const Table& table, const std::string& path);

}  // namespace quenfold::ulmoq::json
