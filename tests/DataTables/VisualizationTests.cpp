/*
 * Checks the charts drawn for columns, pairs of columns and whole tables. Images are compared with
 * each other pixel by pixel instead of with stored pictures, so the tests rely on equal input
 * being drawn identically. The later tests cover streaming in portions and charts that could not
 * be made.
 */
#include <algorithm>

#include "TableFixtures.hpp"

namespace quenfold {
namespace {

using namespace test;

bool samePixels(std::span<const std::uint8_t> left, std::span<const std::uint8_t> right) {
  return std::ranges::equal(left, right);
}

TEST(Visualizations, DrawColumnsTypedOrNot) {
  const VxDataTable table = sales();
  const PXImage image = show(table["price"])->pxImage().value();
  EXPECT_EQ(image.width(), 720);
  EXPECT_EQ(image.height(), 550);
  EXPECT_EQ(image.alphaInfo(), PXImageAlphaInfo::premultipliedLast);
  EXPECT_TRUE(samePixels(image.pixels(), table.column<double>("price").show()->pxImage()->pixels()));
  EXPECT_FALSE(samePixels(image.pixels(), show(table["region"])->pxImage()->pixels()));
  // The same two columns with their roles swapped must give another picture, so the order of the
  // arguments matters.
  EXPECT_FALSE(samePixels(show(table["price"], table["units"])->pxImage()->pixels(),
                          show(table.column<int>("units"), table.column<double>("price"))->pxImage()->pixels()));
}

TEST(Visualizations, StackATablesChartsFromTheBottomWithoutGaps) {
  // The list column gets no chart, so two charts of 550 rows make an image 1100 high, with no gap
  // left for the middle one.
  const VxDataTable table{{"number", {1, 2}}, {"list", {std::vector{1}, std::vector{2}}}, {"text", {"a", "b"}}};
  const auto charts = std::any_cast<std::vector<std::optional<PXImage>>>(table.show()->trellenDescription());
  ASSERT_EQ(charts.size(), 3u);
  EXPECT_FALSE(charts[1]);

  const PXImage stacked = show(table)->pxImage().value();
  ASSERT_EQ(stacked.height(), 1100);
  const std::size_t half = stacked.pixels().size() / 2;
  // Pixel rows run from top to bottom, so the last half of the buffer is the lower chart, that of
  // the first column.
  EXPECT_TRUE(samePixels(stacked.pixels().last(half), charts[0].value().pixels()));
  EXPECT_TRUE(samePixels(stacked.pixels().first(half), charts[2].value().pixels()));
}

TEST(Visualizations, StreamALongColumnInPortions) {
  // At this length show leaves rows unread, and one further iteration takes in the rest.
  const auto chart = show(counting(5'000'001));
  EXPECT_FALSE(chart->hasFinishedStreaming());
  chart->nextIteration();
  EXPECT_TRUE(chart->hasFinishedStreaming());
}

TEST(Visualizations, HaveNoImageAndNothingToStreamWithoutAChart) {
  const VxDataTable table = sales();
  for (const auto& chart : {show(table["absent"]), show(table["price"], table["absent"]),
                            show(table["price"], counting(2)["n"]), show(brokenTable()), show(VxDataTable())}) {
    // Advancing must be harmless even when there is no chart.
    chart->nextIteration();
    EXPECT_TRUE(chart->hasFinishedStreaming());
    EXPECT_FALSE(chart->pxImage());
  }
}

}  // namespace
}  // namespace quenfold
