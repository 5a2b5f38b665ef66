/*
 * Checks the resizing of pictures against values worked out by hand, and the image features by
 * comparing a picture with its mirror image. The features come in one row, with the edge
 * histograms first, the colour histograms next and the responses to the filter banks last.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <Inferra/Nimbrel.hpp>
#include <Inferra/Raster.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Random.hpp>

#include "Images/Histograms.hpp"
#include "Support/Outcomes.hpp"

namespace quenfold::inferra {
namespace {

Raster greys(std::size_t width, const std::vector<std::uint8_t>& levels) {
  // The levels are given row by row, and the height follows from their number.
  Raster raster{width, levels.size() / width};
  for (const std::uint8_t level : levels) raster.pixels.insert(raster.pixels.end(), Raster::channels, level);
  return raster;
}

TEST(Raster, IsInterpolatedWhenItGrowsAndAveragedWhenItShrinks) {
  const Raster square = greys(2, {0, 100, 200, 40});
  EXPECT_EQ(resized(square, 2, 2), square);
  // The mean of all four pixels: 340 / 4 = 85.
  EXPECT_EQ(resized(square, 1, 1), greys(1, {85}));
  // Pixel centres are matched, so the new ones lie at -0.25, 0.25, 0.75 and 1.25 of the old. Those
  // beyond the edge take the edge pixel: 0, 25, 75, 100.
  EXPECT_EQ(resized(square, 4, 2), greys(4, {0, 25, 75, 100, 200, 160, 80, 40}));
  EXPECT_EQ(resized(square, {.x = 1, .y = 0, .width = 1, .height = 2}, 1, 2), greys(1, {100, 40}));
  // An area outside the picture is moved to the nearest pixel, here the lower left one.
  EXPECT_EQ(resized(square, {.x = -9, .y = 9, .width = 1, .height = 1}, 1, 1), greys(1, {200}));
  EXPECT_THROW(static_cast<void>(resized(Raster(), 1, 1)), KBError);
}

TEST(Nimbrel, OnlyItsHistogramsTellAPictureFromItsMirrorImage) {
  // A fixed seed gives the same filters and the same picture in each run.
  kembrik::Random random(1);
  std::vector<std::vector<float>> banks;
  for (const Nimbrel::Scale& scale : Nimbrel::scales) {
    banks.emplace_back(Nimbrel::filterCount * scale.patchSize());
    std::ranges::generate(banks.back(), [&] { return random.normal() / 4; });
  }
  const Nimbrel nimbrel(banks);
  Raster picture = Raster::blank(64, 64);
  Raster mirrored = picture;
  for (std::size_t y = 0; y < 64; ++y) {
    // Each random level is written to both pictures, at x and at 63 - x, in one colour channel
    // that changes from row to row. The last 24 columns stay blank, so the picture is clearly not
    // its own mirror image.
    for (std::size_t x = 0; x < 40; ++x) picture.at(x, y)[y % 3] = mirrored.at(63 - x, y)[y % 3] = random.below(256);
  }

  const std::vector<float> features = nimbrel.extract(picture);
  const std::vector<float> ofMirrored = nimbrel.extract(mirrored);
  ASSERT_EQ(features.size(), nimbrel.count());
  const auto greatestDifference = [&](std::size_t begin, std::size_t end) {
    float greatest = 0;
    for (std::size_t at = begin; at < end; ++at) greatest = std::max(greatest, std::abs(features[at] - ofMirrored[at]));
    return greatest;
  };
  // Edges change direction in a mirror, so their histograms must differ, while the filter
  // responses must agree closely. The colour histograms between them are not compared.
  EXPECT_GT(greatestDifference(0, edgeFeatureCount), 0.5);
  EXPECT_LT(greatestDifference(edgeFeatureCount + colourFeatureCount, features.size()), 0.02);
  // Shows that the responses agree without simply being zero.
  EXPECT_GT(*std::max_element(features.end() - 100, features.end()), 0.5);
}

}  // namespace
}  // namespace quenfold::inferra
