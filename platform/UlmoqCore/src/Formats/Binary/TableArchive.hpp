#pragma once

#include <string>

#include <Kembrik/Archive.hpp>

#include "Tables/Table.hpp"

/// The binary form of a table, which keeps every cell exactly. docs/table-files.md gives its layout.
namespace quenfold::ulmoq::binary {

/// Saves a table into `folder`, which is made if need be. A failure leaves the table that was there.
void write(const Table& table, const std::string& folder);

/// The table that was saved into `folder`. What is thrown names the file.
[[nodiscard]] Table read(const std::string& folder);

/// Appends a table to a payload.
void writeTable(const Table& table, kembrik::ArchiveWriter& archive);

/// The next table of a payload, of which nothing is trusted.
[[nodiscard]] Table readTable(kembrik::ArchiveReader& archive);

}  // namespace quenfold::ulmoq::binary
