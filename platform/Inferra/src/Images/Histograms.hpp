#pragma once

#include <cstddef>
#include <vector>

#include <Inferra/Raster.hpp>

/// The features of Nimbrel that are not learned. They take a square picture whose side is a multiple of 8.
namespace quenfold::inferra {

inline constexpr std::size_t edgeFeatureCount = (8 * 8 + 4 * 4 + 2 * 2) * (18 + 9);
inline constexpr std::size_t colourFeatureCount = 4 * 4 * 3 + 2 * 2 * 64;

/// Appends, for each cell of grids of 8, 4 and 2, how much edge runs in each of 18 directions and along each of 9 axes,
/// compared with all the edges in and around the cell.
void appendEdgeFeatures(const Raster& picture, std::vector<float>& features);

/// Appends the mean colours on a grid of 4, and the shares of 64 ranges of colour on a grid of 2.
void appendColourFeatures(const Raster& picture, std::vector<float>& features);

}  // namespace quenfold::inferra
