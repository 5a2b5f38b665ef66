/*
 * Checks plots by drawing them into bitmaps and counting or comparing pixels, next to direct
 * checks of axis ticks and pooled categories. Marks are recognised by their blue colour, so the
 * counts depend on text and axes being drawn in other colours.
 */
#include <algorithm>
#include <limits>

#include "../Tables/Cells.hpp"
#include "Plots/Plot.hpp"
#include "Plots/Series.hpp"

namespace quenfold::ulmoq::plots {
namespace {

using Limits = std::numeric_limits<double>;

// The size and the four bytes per pixel are repeated as plain numbers in `markedPixels`, so the
// two have to change together.
PXImage pictureOf(const Plot& plot) {
  const auto context = PXBitmapContextCreate(720, 550, 8, PXColorSpaceCreateDeviceRGB(), PXImageAlphaInfo::last);
  plot.draw(*context);
  return context->image();
}

/// How many pixels from `left` up to `right` are clearly blue, as only marks are.
int markedPixels(const PXImage& image, int left = 0, int right = 720) {
  // A pixel is four bytes in the order red, green, blue, alpha. The bytes are promoted to int
  // before 30 is added, so bright reds don't wrap around.
  const std::uint8_t* pixels = image.pixels().data();
  int count = 0;
  for (int row = 0; row < 550; ++row)
    for (int start = (row * 720 + left) * 4; start < (row * 720 + right) * 4; start += 4)
      count += pixels[start + 2] > pixels[start] + 30;
  return count;
}

Names labelsOf(const Axis& axis) {
  Names labels;
  for (const Tick& tick : axis.ticks) labels.push_back(tick.label);
  return labels;
}

TEST(Axis, TicksAreRoundAndShort) {
  EXPECT_EQ(labelsOf(Axis::between(-0.25, 0.75, false)), (Names{"-0.2", "0", "0.2", "0.4", "0.6"}));
  // Ticks stay within the range, so the last one may lie well below its end: 80,000 for a range up
  // to 95,000.
  EXPECT_EQ(labelsOf(Axis::between(0, 2.5, true)), (Names{"0", "1", "2"}));
  EXPECT_EQ(labelsOf(Axis::between(0, 95'000, true)), (Names{"0", "20,000", "40,000", "60,000", "80,000"}));
  EXPECT_EQ(labelsOf(Axis::between(0, 9.5e30, true)), (Names{"0", "2e+30", "4e+30", "6e+30", "8e+30"}));
}

TEST(Categories, AreRankedAndTheRareOnesPooled) {
  // The empty text occurs three times and "c" twice. With room for three names, the last goes to
  // "a" and "d" together, whose counts add up to 2.
  const Categories categories(columnOf({"a", "", "c", "", "d", "c", ""}), 3);
  EXPECT_EQ(categories.names, (Names{"(empty)", "c", "(2 others)"}));
  EXPECT_THAT(categories.counts, testing::ElementsAre(3, 2, 2));
}

TEST(Plot, HistogramBarsAreAsTallAsTheirCounts) {
  // Three cells fall in the left half of the picture and one in the right, so the blue areas must
  // stand at 3 to 1. The missing cell adds to neither.
  const PXImage image = pictureOf(Plot({columnOf({1, 1, 1, 9, none})}, {}));
  EXPECT_NEAR(markedPixels(image, 0, 360) / static_cast<double>(markedPixels(image, 360, 720)), 3, 0.1);
}

TEST(Plot, AwkwardColumnsStillGiveMarks) {
  // A range of zero width, one too wide for a double, infinite and tiny values, two integers that
  // are neighbours once they are doubles, and a text far wider than the picture.
  const std::vector<Column> columns{
      columnOf({7, 7, 7}), columnOf({Limits::lowest(), Limits::quiet_NaN(), Limits::max()}),
      columnOf({0.0, Limits::infinity(), Limits::denorm_min()}), columnOf({INT64_MAX, none, INT64_MAX - 1024}),
      columnOf({std::string(5000, 'w'), "", "\n"})};
  for (const Column& column : columns) {
    EXPECT_GT(markedPixels(pictureOf(Plot({column}, {}))), 1000);
    EXPECT_GT(markedPixels(pictureOf(Plot({column, column}, {}))), 20);
    EXPECT_GT(markedPixels(pictureOf(Plot({column, columns.back()}, {}))), 20);
    // Columns without rows must still draw, but without a single mark.
    EXPECT_EQ(markedPixels(pictureOf(Plot({columns.back().slice(0, 0), column.slice(0, 0)}, {}))), 0);
  }
}

TEST(Plot, TakesInItsRowsInSteps) {
  const Column column = Column::ofReals(generated<double>(12'000, [](std::size_t row) { return row * row % 977; }));
  const PXImage whole = pictureOf(Plot({column, column}, {}));
  // The first 7,000 of the 12,000 rows are taken in at once, and one `advance` takes the other
  // 5,000. The picture must differ before that and match the whole one, byte for byte, after it.
  Plot plot({column, column}, {}, 7000);
  EXPECT_FALSE(plot.isFinished());
  EXPECT_FALSE(std::ranges::equal(pictureOf(plot).pixels(), whole.pixels()));
  plot.advance();
  EXPECT_TRUE(plot.isFinished());
  EXPECT_TRUE(std::ranges::equal(pictureOf(plot).pixels(), whole.pixels()));
}

TEST(Plot, RefusesWhatItCannotShow) {
  expectRefusals({{"type Sequence", [] { Plot({columnOf({List{1, 2}, List{}})}, {}); }},
                  {"2 and of 3 rows", [] { Plot({columnOf({1, 2}), columnOf({1, 2, 3})}, {}); }}});
}

}  // namespace
}  // namespace quenfold::ulmoq::plots
