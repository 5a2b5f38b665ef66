/*
 * Computes fixed, hand-designed features of a picture from its edges and its colours. Both kinds
 * are gathered in a `Grid`, which weights each contribution so that its sums are means per cell.
 * Edges are measured once on the finest grid, and the coarser grids are derived from it by
 * halving. The two public functions append to the caller's vector in a fixed order, on which the
 * meaning of each position depends.
 */
#include "Images/Histograms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quenfold::inferra {
namespace {

// Nine axes over half a turn, 20 degrees apart; the 18 directions cover the full turn at the same
// spacing.
constexpr std::size_t axisCount = 9;
constexpr std::size_t directionCount = 2 * axisCount;
// Keeps the norm above zero, so a flat area gives 0 rather than 0 / 0.
constexpr float energyFloor = 1e-5F;

/// The mean, over each cell of a square grid, of `Bins` amounts that the pixels contribute.
template <std::size_t Bins>
struct Grid {
  using Cell = std::array<float, Bins>;

  // A side of 64 on a grid of 8 gives cells of 8 by 8 pixels and a share of 1/64. A side of 10
  // would give cells of one pixel, and pixel 9 would fall outside the grid; hence the need for a
  // multiple.
  Grid(std::size_t side, std::size_t pictureSide)
      : side(side), cellSide(pictureSide / side), share(1.0F / (cellSide * cellSide)), cells(side * side) {}

  void add(std::size_t x, std::size_t y, std::size_t bin, float amount) {
    cells[y / cellSide * side + x / cellSide][bin] += share * amount;
  }

  /// The same means on a grid of half the side.
  Grid halved() const {
    // Treats this grid as a picture of `side` pixels, so each coarse cell averages four fine ones.
    // As those cover equally many pixels, the result equals a mean over the pixels.
    Grid coarser(side / 2, side);
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
      for (std::size_t bin = 0; bin < Bins; ++bin) coarser.add(cell % side, cell / side, bin, cells[cell][bin]);
    }
    return coarser;
  }

  // Members are initialised in this order, and `share` is computed from `cellSide`, so it must
  // come later.
  std::size_t side;
  std::size_t cellSide;
  float share;
  std::vector<Cell> cells;
};

using EdgeGrid = Grid<directionCount>;

struct Gradient {
  int across = 0;
  int down = 0;

  // At most 2 * 255 * 255 = 130050, well within an int.
  int squared() const { return across * across + down * down; }
};

/// The gradient of the colour that changes most at a pixel.
Gradient gradientAt(const Raster& picture, std::size_t x, std::size_t y) {
  // At a border the pixel itself stands in for the neighbour it lacks. Taking the maximum first
  // keeps the unsigned subtraction from wrapping.
  const std::uint8_t* left = picture.at(std::max<std::size_t>(x, 1) - 1, y);
  const std::uint8_t* right = picture.at(std::min(x + 1, picture.width - 1), y);
  const std::uint8_t* above = picture.at(x, std::max<std::size_t>(y, 1) - 1);
  const std::uint8_t* below = picture.at(x, std::min(y + 1, picture.height - 1));
  Gradient steepest;
  for (std::size_t colour = 0; colour < Raster::channels; ++colour) {
    const Gradient gradient{right[colour] - left[colour], below[colour] - above[colour]};
    // On a tie the earlier colour wins; a flat pixel keeps the zero gradient.
    if (gradient.squared() > steepest.squared()) steepest = gradient;
  }
  return steepest;
}

/// Each pixel's edge is shared between the two nearest directions.
EdgeGrid edgesOf(const Raster& picture, std::size_t gridSide) {
  EdgeGrid grid(gridSide, picture.width);
  for (std::size_t y = 0; y < picture.height; ++y) {
    for (std::size_t x = 0; x < picture.width; ++x) {
      const Gradient gradient = gradientAt(picture, x, y);
      const float strength = std::sqrt(static_cast<float>(gradient.squared())) / 255;
      const float angle = std::atan2(static_cast<float>(gradient.down), static_cast<float>(gradient.across));
      // The added 1 keeps the value positive, between 9 and 27, so the cast rounds down and the
      // remainder picks the bin. An angle of 45 degrees gives 20.25: bin 2 gets 0.75 of the
      // strength and bin 3 gets 0.25.
      const float direction = (angle / (2 * std::numbers::pi_v<float>)+1) * directionCount;
      const auto before = static_cast<std::size_t>(direction);
      const float beyond = direction - static_cast<float>(before);
      grid.add(x, y, before % directionCount, strength * (1 - beyond));
      grid.add(x, y, (before + 1) % directionCount, strength * beyond);
    }
  }
  return grid;
}

// Bins 9 apart point opposite ways, so dark-to-light and light-to-dark edges add up on one axis.
float alongAxis(const EdgeGrid::Cell& cell, std::size_t axis) { return cell[axis] + cell[axis + axisCount]; }

/// The mean energy of the edges in a cell and its neighbours.
float energyAround(const EdgeGrid& grid, std::size_t x, std::size_t y) {
  float energy = 0;
  // Counted because corner and border cells have fewer neighbours; dividing by a fixed 9 would
  // understate their energy.
  float cells = 0;
  for (std::size_t row = std::max<std::size_t>(y, 1) - 1; row < std::min(y + 2, grid.side); ++row) {
    for (std::size_t column = std::max<std::size_t>(x, 1) - 1; column < std::min(x + 2, grid.side); ++column) {
      for (std::size_t axis = 0; axis < axisCount; ++axis) {
        const float strength = alongAxis(grid.cells[row * grid.side + column], axis);
        energy += strength * strength;
      }
      ++cells;
    }
  }
  return energy / cells;
}

}  // namespace

void appendEdgeFeatures(const Raster& picture, std::vector<float>& features) {
  // Runs for sides 8, 4 and 2. The last halving gives side 1, which ends the loop.
  for (EdgeGrid grid = edgesOf(picture, 8); grid.side >= 2; grid = grid.halved()) {
    for (std::size_t index = 0; index < grid.cells.size(); ++index) {
      const EdgeGrid::Cell& cell = grid.cells[index];
      const float norm = std::sqrt(energyAround(grid, index % grid.side, index / grid.side) + energyFloor);
      // The 18 directions come first, then the 9 axes. Strengths are sums of non-negative shares,
      // so the roots are defined.
      for (const float strength : cell) features.push_back(std::sqrt(strength / norm));
      for (std::size_t axis = 0; axis < axisCount; ++axis) features.push_back(std::sqrt(alongAxis(cell, axis) / norm));
    }
  }
}

void appendColourFeatures(const Raster& picture, std::vector<float>& features) {
  constexpr std::size_t levels = 4;
  Grid<Raster::channels> means(4, picture.width);
  Grid<levels * levels * levels> ranges(2, picture.width);
  for (std::size_t y = 0; y < picture.height; ++y) {
    for (std::size_t x = 0; x < picture.width; ++x) {
      std::size_t range = 0;
      for (std::size_t colour = 0; colour < Raster::channels; ++colour) {
        const std::uint8_t byte = picture.at(x, y)[colour];
        means.add(x, y, colour, byte / 255.0F);
        // Builds a base-4 number from the colours: (200, 100, 10) has levels 3, 1 and 0, giving 3
        // * 16 + 1 * 4 + 0 = 52.
        range = range * levels + byte * levels / 256;
      }
      // An amount of 1 per pixel makes each cell's 64 values shares that add up to about 1.
      ranges.add(x, y, range, 1);
    }
  }
  for (const auto& cell : means.cells) features.insert(features.end(), cell.begin(), cell.end());
  for (const auto& cell : ranges.cells) {
    for (const float share : cell) features.push_back(std::sqrt(share));
  }
}

}  // namespace quenfold::inferra
