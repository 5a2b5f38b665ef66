/*
 * Resizes a picture, or a region of it, by weighted averages of neighbouring pixels. The weights
 * for each target column and row are worked out once; then each target row is blended from source
 * rows into a row of floats, and its pixels from the columns of that row. Rounding to bytes waits
 * until both steps are done.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include <Inferra/Raster.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

/// The neighbouring source pixels, along one axis, that make one target pixel.
struct Taps {
  std::size_t first;
  std::vector<float> weights;
};

/// A triangular filter around `centre`, cut off at the ends of an axis of `length` pixels.
Taps tapsAround(double centre, double radius, std::size_t length) {
  // Pixel i has its middle at i + 0.5, so taking off 0.5 turns a place on the axis into an index.
  // Clamping makes places beyond the ends use the edge pixels. The length must not be 0.
  centre = std::clamp(centre - 0.5, 0.0, static_cast<double>(length - 1));
  // Takes just the pixels closer than the radius, so each weight is above 0. Halving 4 pixels
  // gives the first target centre 0.5 and radius 2: pixels 0 to 2 weigh 1.5, 1.5 and 0.5, or 3/7,
  // 3/7 and 1/7 once divided by their total.
  const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(centre - radius) + 1));
  const auto end = static_cast<std::size_t>(std::min(static_cast<double>(length), std::ceil(centre + radius)));
  Taps taps{first, std::vector<float>(end - first)};
  float total = 0;
  for (std::size_t index = first; index < end; ++index) {
    total += taps.weights[index - first] = static_cast<float>(radius - std::abs(static_cast<double>(index) - centre));
  }
  for (float& weight : taps.weights) weight /= total;
  return taps;
}

std::vector<Taps> tapsAlong(double start, double extent, std::size_t sourceLength, std::size_t targetLength) {
  const double step = extent / static_cast<double>(targetLength);
  std::vector<Taps> all;
  all.reserve(targetLength);
  for (std::size_t index = 0; index < targetLength; ++index) {
    // A radius of at least 1 leaves a pixel in reach when enlarging, which then blends neighbours
    // linearly; when shrinking, the wider radius takes in the skipped pixels.
    all.push_back(tapsAround(start + (static_cast<double>(index) + 0.5) * step, std::max(step, 1.0), sourceLength));
  }
  return all;
}

void blendRows(const Raster& raster, const Taps& rows, std::vector<float>& blend) {
  std::ranges::fill(blend, 0.0F);
  std::size_t y = rows.first;
  for (const float weight : rows.weights) {
    const std::uint8_t* row = raster.at(0, y++);
    for (std::size_t index = 0; index < blend.size(); ++index) blend[index] += weight * row[index];
  }
}

void blendColumns(const std::vector<float>& row, const Taps& columns, std::uint8_t* pixel) {
  std::array<float, Raster::channels> sums{};
  const float* source = &row[columns.first * Raster::channels];
  for (const float weight : columns.weights) {
    for (float& sum : sums) sum += weight * *source++;
  }
  // Adding 0.5 rounds to the nearest byte, and the limit keeps 255.5 and rounding errors from
  // passing 255.
  for (const float sum : sums) *pixel++ = static_cast<std::uint8_t>(std::min(sum + 0.5F, 255.0F));
}

}  // namespace

Raster resized(const Raster& raster, const Region& region, std::size_t width, std::size_t height) {
  if (raster.pixels.empty() || raster.pixels.size() != raster.width * raster.height * Raster::channels) {
    throw KBError("The image has no pixels, or not as many as its size calls for.");
  }
  const std::vector<Taps> columns = tapsAlong(region.x, region.width, raster.width, width);
  const std::vector<Taps> rows = tapsAlong(region.y, region.height, raster.height, height);
  Raster result = Raster::blank(width, height);
  std::vector<float> row(raster.width * Raster::channels);
  for (std::size_t y = 0; y < height; ++y) {
    blendRows(raster, rows[y], row);
    for (std::size_t x = 0; x < width; ++x) blendColumns(row, columns[x], result.at(x, y));
  }
  return result;
}

Raster resized(const Raster& raster, std::size_t width, std::size_t height) {
  return resized(raster, {0, 0, static_cast<double>(raster.width), static_cast<double>(raster.height)}, width, height);
}

}  // namespace quenfold::inferra
