/*
 * Draws the histogram, the bar chart and the scatter plot. Each function turns its columns into
 * `Numbers` or `Categories`, derives the axes from them, and constructs a `Frame`, which paints
 * the page; the marks have to come after it, or the paper would cover them.
 */
#include "Plots/Charts.hpp"

#include <algorithm>
#include <cmath>

#include "Plots/Series.hpp"

namespace quenfold::ulmoq::plots {
namespace {

// A column without rows has no categories, and `max` may not be called on an empty range.
std::size_t greatestOf(const std::vector<std::size_t>& counts) { return counts.empty() ? 0 : std::ranges::max(counts); }

}  // namespace

void drawHistogram(PXContext& context, const Labels& labels, const Column& column) {
  const Numbers numbers(column);
  // The number of bins grows with the cube root of the rows: 12 up to 64 rows, 30 for 1,000, and
  // 64 from about 9,700 on.
  const Bins bins = numbers.bins(static_cast<std::size_t>(std::clamp(3 * std::cbrt(column.size()), 12.0, 64.0)));
  std::vector<std::size_t> counts(bins.count);
  for (const double value : numbers.values) ++counts[bins.indexOf(value)];

  const Frame frame(context, labels.orElse({"Distribution of values", "Value", "Count"}),
                    Axis::ofBins(bins, numbers.isWhole), Axis::ofCounts(greatestOf(counts)));
  for (std::size_t bin = 0; bin < bins.count; ++bin) {
    PXRect bar = frame.rect(bins.edge(bin), 0, bins.edge(bin + 1), counts[bin]);
    // One pixel is left free between neighboring bars, unless the bar would vanish.
    bar.size.width = std::max(bar.size.width - 1, 1.0);
    // `Frame::rect` is at least one pixel high, so an empty bin would otherwise show as a thin
    // line.
    if (counts[bin] > 0) context.fillRect(bar, markColor);
  }
}

void drawBars(PXContext& context, const Labels& labels, const Column& texts) {
  constexpr std::size_t mostBars = 20;
  constexpr Quantity gap = 0.15L;
  constexpr double countMargin = 24;
  const Categories categories(texts, mostBars);
  // The categories are reversed to put the most frequent one at the top. The margin gives the
  // count beside the longest bar some room.
  const Frame frame(context, labels.orElse({"Most frequent values", "Count", "Value"}),
                    Axis::ofCounts(greatestOf(categories.counts)), Axis::ofCategories(categories.names, true),
                    countMargin);
  for (std::size_t index = 0; index < categories.counts.size(); ++index) {
    const PXRect bar = frame.rect(0, index + gap, categories.counts[index], index + 1 - gap);
    context.fillRect(bar, markColor);
    context.drawText(countText(categories.counts[index]), {bar.maxX() + 5, bar.midY()},
                     {.size = 11, .color = inkColor});
  }
}

void drawScatter(PXContext& context, const Labels& labels, const Column& x, const Column& y) {
  constexpr std::size_t mostSolidDots = 300;
  const Numbers across(x);
  const Numbers up(y);
  const Frame frame(context, labels.orElse({"Y against X", "X", "Y"}), across.axis(), up.axis());
  const bool isCrowded = x.size() > mostSolidDots;
  PXColor color = markColor;
  color.alpha = isCrowded ? 0.4 : 0.8;
  for (std::size_t row = 0; row < x.size(); ++row)
    context.fillCircle(frame.point(across.values[row], up.values[row]), isCrowded ? 2.5 : 4, color);
}

}  // namespace quenfold::ulmoq::plots
