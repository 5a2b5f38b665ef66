#pragma once

#include <string>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// The type, the size and the first cells, on one line.
[[nodiscard]] std::string summaryOf(const Column& column);

/// The first rows, aligned under the names and types of their columns, and then the size.
[[nodiscard]] std::string summaryOf(const Table& table);

}  // namespace quenfold::ulmoq
