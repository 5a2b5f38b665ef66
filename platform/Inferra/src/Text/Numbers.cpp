/*
 * Reads and writes arrays of weights and grids, checking sizes and ranges before anything read is
 * returned.
 */
#include "Text/Numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quenfold::inferra {

std::vector<float> readWeights(kembrik::ArchiveReader& reader, std::size_t count) {
  constexpr float largestWeight = 1e9;
  auto weights = reader.readArray<float>();
  reader.require(weights.size() == count, "it has the wrong number of weights");
  // A NaN fails this comparison as well, so neither it nor an infinity gets through.
  reader.require(std::ranges::all_of(weights, [](float weight) { return std::abs(weight) <= largestWeight; }),
                 "a weight is out of range");
  return weights;
}

void writeGrid(kembrik::ArchiveWriter& writer, const Grid& grid) {
  // The width is stored because the cells alone do not tell the shape; the number of rows is left
  // to the reader, who must know it.
  writer.write<std::uint32_t>(static_cast<std::uint32_t>(grid.width()));
  writer.writeArray(grid.cells());
}

Grid readGrid(kembrik::ArchiveReader& reader, std::size_t rows) {
  const std::size_t width = reader.read<std::uint32_t>();
  reader.require(width > 0, "a table of weights has no columns");
  return {readWeights(reader, rows * width), width};
}

}  // namespace quenfold::inferra
