/*
 * Checks how the numbers that a network gives for a grid of cells become detections, and how these
 * are placed on pictures of different shapes. The detector under test gets a network with hand-set
 * weights, so its boxes are known in advance. The same network, given one label too many, then
 * serves as the file to be refused.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <Inferra/ObjectDetector.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::inferra {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

auto isBox(double x, double y, double width, double height) {
  const auto near = [](double number) { return testing::DoubleNear(number, 1e-5); };
  return FieldsAre(near(x), near(y), near(width), near(height));
}

/// On a canvas of 32 by 16, takes each wholly red cell for an object of that size.
Network redCellFinder() {
  constexpr std::size_t side = DetectionMap::cellSize, filterSize = Raster::channels * side * side;
  // Box numbers are logarithms of distances from the cell's centre. This one puts each side half a
  // cell away, so that the box is as large as the cell.
  const float reach = std::log(side / 2.0f / DetectionMap::reachFor(0));
  operations::Convolution cells{.window = {{side, side}, {side, side}},
                                .weights = std::vector<float>(5 * filterSize),
                                .biases = {reach, reach, reach, reach, -100}};
  // The box filters keep zero weights and answer with their bias alone. The last filter sums the
  // red of the cell, and its bias of -100 keeps cells without red from being reported.
  std::fill_n(&cells.weights[DetectionMap::boxChannels * filterSize], side * side, 1.0f);
  NetworkGraph graph({.channels = Raster::channels, .height = 16, .width = 32});
  return {graph, {graph.add(cells, {graph.input})}};
}

// Each row is a cell 8 pixels wide: four box numbers, then a score for each class. The best is the
// fourth cell, centred at 28: it reaches 64 to either side, so it starts at -36 and is 128 wide,
// and its score of 2 becomes 1 / (1 + exp(-2)) = 0.881.
TEST(DetectionMap, GivesItsPeaksBestFirstWithoutRepeats) {
  constexpr float none = -9;
  const float wide = std::log(4.0f);  // 64 pixels, where 0 is 16
  // clang-format off
  const std::vector<float> numbers{
      0,    0, 0,    0, 0,    none,   // beside a higher score
      wide, 0, wide, 0, 1,    none,
      0,    0, 0,    0, none, none,
      wide, 0, wide, 0, 0.5,  2,      // the same object again, which only the other class reports
      0,    0, 0,    0, none, none,
      0,    0, 0,    0, -1,   -4};    // the second is too faint
  // clang-format on
  EXPECT_THAT(DetectionMap::over({48, 8}, 2, numbers).detections(),
              ElementsAre(FieldsAre(1, testing::FloatNear(0.881, 1e-3), isBox(-36, -12, 128, 32)),
                          FieldsAre(0, testing::FloatNear(0.731, 1e-3), isBox(-52, -12, 128, 32)),
                          FieldsAre(0, testing::FloatNear(0.269, 1e-3), isBox(28, -12, 32, 32))));
}

TEST(ObjectDetector, ReportsFractionsOfAPictureOfAnyShape) {
  const ObjectDetector detector({"red"}, redCellFinder());
  const auto withRedSquare = [](std::size_t width, std::size_t height, std::size_t left, std::size_t top) {
    Raster picture = Raster::blank(width, height);
    for (std::size_t y = top; y < top + 16; ++y)
      for (std::size_t x = left; x < left + 16; ++x) *picture.at(x, y) = 255;
    return picture;
  };
  // The picture is halved to fill the canvas, so the square becomes the one cell that starts at
  // 24, and 24 / 32 = 0.75.
  EXPECT_THAT(detector.detect(withRedSquare(64, 32, 48, 0)), ElementsAre(FieldsAre(0, 1, isBox(0.75, 0, 0.25, 0.5))));
  // A square picture keeps its shape and takes up only 16 by 16 of the canvas. The red becomes one
  // cell of 8, half of each side.
  EXPECT_THAT(detector.detect(withRedSquare(32, 32, 0, 16)), ElementsAre(FieldsAre(0, 1, isBox(0, 0.5, 0.5, 0.5))));
  // Scaled down to a height of 16, this picture would be far less than a pixel wide.
  EXPECT_THAT(detector.detect(Raster::blank(1, 5000)), testing::IsEmpty());
  EXPECT_THAT(test::messageOf([&] { return detector.detect({}); }), HasSubstr("empty"));
}

TEST(ObjectDetector, RefusesAFileWhoseNetworkDoesNotSuitItsLabels) {
  kembrik::ArchiveWriter writer;
  // The network gives five numbers for a cell, four for the box and one score, where two labels
  // need six. Writing lets this pass, so reading has to catch it.
  ObjectDetector({"red", "green"}, redCellFinder()).write(writer);
  kembrik::ArchiveReader reader(writer.bytes(), "The file");
  EXPECT_THAT(test::messageOf([&] { return ObjectDetector::read(reader); }), HasSubstr("does not suit its labels"));
}

}  // namespace
}  // namespace quenfold::inferra
