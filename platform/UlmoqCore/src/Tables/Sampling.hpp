#pragma once

#include <cstdint>
#include <utility>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// Exactly round(`fraction` x `count`) of the rows below `count`, in rising order, and the same for a seed on any
/// machine. Throws `Error` unless the fraction is from 0 to 1.
[[nodiscard]] Rows sampledRows(std::size_t count, double fraction, std::uint64_t seed);

/// The rows that `sampledRows` draws, and the others.
[[nodiscard]] std::pair<Table, Table> randomSplit(const Table& table, double fraction, std::uint64_t seed);

}  // namespace quenfold::ulmoq
