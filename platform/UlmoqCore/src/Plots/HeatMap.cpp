/*
 * Draws a grid of cells, each shaded by the number of rows that fall into it. `sideOf` reduces a
 * column of either kind to the same three things: an axis, bins on that axis, and the bin of each
 * row. `drawHeatMap` counts the rows per pair of bins, then draws the frame, the cells and a
 * legend. Cells and legend both go through `levelOf` and `shadeAt`, so their colors agree.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "Plots/Charts.hpp"
#include "Plots/Series.hpp"

namespace quenfold::ulmoq::plots {
namespace {

constexpr std::size_t mostBins = 90;
constexpr std::size_t mostCategories = 15;
constexpr double legendMargin = 80;

/// One side of the grid, and where along it each row lies.
struct Side {
  Axis axis;
  Bins bins;
  Rows binOfRow;
};

Side sideOf(const Column& column, bool isVertical) {
  if (!column.isNumeric()) {
    Categories categories(column, mostCategories);
    // The category at position i fills the quantities from i to i + 1, so bins of width 1 from 0
    // match it. On a vertical side the names are reversed, to start at the top.
    return {
        Axis::ofCategories(categories.names, isVertical), {0, 1, categories.names.size()}, std::move(categories.ofRow)};
  }
  const Numbers numbers(column);
  const Bins bins = numbers.bins(mostBins);
  return {Axis::ofBins(bins, numbers.isWhole), bins,
          generated<Row>(column.size(), [&](std::size_t row) { return bins.indexOf(numbers.values[row]); })};
}

/// From pale at 0 to dark at 1.
PXColor shadeAt(double level) {
  constexpr std::array shades{PXColor{0.82, 0.90, 0.96}, PXColor{0.49, 0.71, 0.87}, markColor, darkMarkColor};
  const double position = level * (shades.size() - 1);
  // Held to the last but one shade, so that `lower + 1` exists at level 1. Level 0.5 gives
  // position 1.5, halfway between the second and third shades.
  const std::size_t lower = std::min(static_cast<std::size_t>(position), shades.size() - 2);
  const auto mix = [&](double PXColor::* component) {
    return std::lerp(shades[lower].*component, shades[lower + 1].*component, position - static_cast<double>(lower));
  };
  return {mix(&PXColor::red), mix(&PXColor::green), mix(&PXColor::blue)};
}

/// Counts are shaded by their logarithm, so that thin regions show beside dense ones.
double levelOf(std::size_t count, std::size_t greatest) {
  // With a greatest count of 1, the division would be by log 1, which is 0. Otherwise 10 out of
  // 1,000 is at level 1/3. `count` must not be 0.
  return greatest > 1 ? std::log(count) / std::log(greatest) : 1;
}

void drawLegend(PXContext& context, const PXRect& area, std::size_t greatest) {
  constexpr PXTextStyle style{.size = 11, .color = faintInkColor};
  constexpr double leastLevelApart = 0.08;
  const PXRect bar{{area.maxX() + 18, area.minY()}, {12, area.size.height}};
  for (double height = 0; height < bar.size.height; ++height)
    context.fillRect({{bar.minX(), bar.minY() + height}, {bar.size.width, 1}}, shadeAt(height / bar.size.height));
  const auto drawCount = [&](std::size_t count) {
    context.drawText(countText(count), {bar.maxX() + 6, bar.minY() + levelOf(count, greatest) * bar.size.height},
                     style);
  };
  // Labels the powers of ten but skips those that would run into the greatest count. For 1,200
  // these are 1, 10 and 100, since 1,000 is already at level 0.97.
  for (std::size_t count = 1; levelOf(count, greatest) < 1 - leastLevelApart; count *= 10) drawCount(count);
  drawCount(greatest);
  context.drawText("Count", {bar.minX(), bar.maxY() + 18}, style);
}

}  // namespace

void drawHeatMap(PXContext& context, const Labels& labels, const Column& x, const Column& y) {
  const Side across = sideOf(x, false);
  const Side up = sideOf(y, true);
  // Row after row of the grid, so a cell's index is its row times the number of columns, plus its
  // column. The drawing loop below splits it up again.
  std::vector<std::size_t> counts(across.bins.count * up.bins.count);
  for (std::size_t row = 0; row < x.size(); ++row)
    ++counts[up.binOfRow[row] * across.bins.count + across.binOfRow[row]];

  const Frame frame(context, labels.orElse({"Rows by X and Y", "X", "Y"}), across.axis, up.axis, legendMargin);
  // Without rows there is no greatest count, and `max` may get an empty range. The empty frame is
  // already drawn.
  if (x.size() == 0) return;
  const std::size_t greatest = std::ranges::max(counts);
  for (std::size_t cell = 0; cell < counts.size(); ++cell) {
    // Empty cells keep the color of the paper, and their logarithm is never taken.
    if (counts[cell] == 0) continue;
    const std::size_t column = cell % across.bins.count;
    const std::size_t row = cell / across.bins.count;
    context.fillRect(
        frame.rect(across.bins.edge(column), up.bins.edge(row), across.bins.edge(column + 1), up.bins.edge(row + 1)),
        shadeAt(levelOf(counts[cell], greatest)));
  }
  drawLegend(context, frame.area(), greatest);
}

}  // namespace quenfold::ulmoq::plots
