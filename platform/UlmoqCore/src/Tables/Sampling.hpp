#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// Exactly round(`fraction` x `count`) of the rows below `count`, in rising order, and the same for a seed on any
/// machine. Throws `Error` unless the fraction is from 0 to 1.
[[nodiscard]] Rows sampledRows(std::size_t count, double fraction, std::uint64_t seed);

/// `held`, rows in rising order, without the first of them of each class that they would hold out whole, so that every
/// class keeps a row to train on. `classes` gives the class of each row; one of `classCount` or above is no class.
/// Where every class keeps a row, `held` is returned as it is.
[[nodiscard]] Rows keepingEveryClass(const Rows& held, std::span<const std::uint32_t> classes, std::size_t classCount);

/// The rows that `sampledRows` draws, and the others.
[[nodiscard]] std::pair<Table, Table> randomSplit(const Table& table, double fraction, std::uint64_t seed);

}  // namespace quenfold::ulmoq
