#pragma once

#include <cstddef>
#include <vector>

#include <Inferra/Text/Grid.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// The next array, which must hold `count` weights, each small enough that no sum or product of them overflows.
[[nodiscard]] std::vector<float> readWeights(kembrik::ArchiveReader& reader, std::size_t count);

/// Appends a grid's width and its cells.
void writeGrid(kembrik::ArchiveWriter& writer, const Grid& grid);

/// Reads what `writeGrid` wrote, which must be `rows` rows of weights.
[[nodiscard]] Grid readGrid(kembrik::ArchiveReader& reader, std::size_t rows);

}  // namespace quenfold::inferra
