/*
 * Draws box plots of numbers grouped by category. `drawBoxes` picks which column gives the
 * categories, splits the numbers into one vector per category, sorts each, and hands them to a
 * `BoxPainter` that draws on the `Frame`. The sorting has to come first, since quartiles, whisker
 * ends and outliers are all read from sorted spans. `BoxPainter` draws by way of its own `point`
 * and `fill`, which swap the axes for lying boxes.
 */
#include <algorithm>
#include <cmath>
#include <optional>

#include "Plots/Charts.hpp"
#include "Plots/Series.hpp"

namespace quenfold::ulmoq::plots {
namespace {

constexpr std::size_t mostBoxes = 15;
/// A whisker ends at the last value within this many box lengths of the box.
constexpr Quantity whiskerReach = 1.5L;
constexpr PXColor boxColor{0.74, 0.85, 0.94};
constexpr PXColor outlierColor{markColor.red, markColor.green, markColor.blue, 0.5};

// Interpolates between the two nearest values: of four values, the 0.25 quantile is at position
// 0.75, three quarters of the way from the first to the second. `sorted` must not be empty, or
// `size() - 1` would wrap around.
Quantity quantileOf(std::span<const double> sorted, double fraction) {
  const double position = fraction * static_cast<double>(sorted.size() - 1);
  const auto lower = static_cast<std::size_t>(position);
  // With a single value or a fraction of 1, nothing follows `lower`, so the upper index is held to
  // the last value.
  return std::lerp(Quantity{sorted[lower]}, Quantity{sorted[std::min(lower + 1, sorted.size() - 1)]},
                   Quantity{position} - lower);
}

/// Draws boxes, either upright or lying. A place is given across the categories and along the numbers.
class BoxPainter {
 public:
  BoxPainter(PXContext& context, const Frame& frame, bool isUpright)
      : context_(context), frame_(frame), isUpright_(isUpright) {}

  void draw(Quantity middle, Quantity reach, std::span<const double> sorted) const {
    const Quantity lower = quantileOf(sorted, 0.25);
    const Quantity upper = quantileOf(sorted, 0.75);
    const auto first = std::lower_bound(sorted.begin(), sorted.end(), lower - whiskerReach * (upper - lower));
    const auto end = std::upper_bound(first, sorted.end(), upper + whiskerReach * (upper - lower));
    // An interpolated quartile can lie beyond the last value in reach. For 0, 10, 10, 10 the box
    // starts at 7.5 and the reach ends at 3.75, so `*first` is 10; the whisker then stops at the
    // box instead of inside it.
    const Quantity least = std::min<Quantity>(*first, lower);
    const Quantity greatest = std::max<Quantity>(end[-1], upper);

    // Both sides are the same quantity here, which `Frame::rect` widens to a line of one pixel.
    // The box is filled after this line and covers its middle part.
    fill(middle, middle, least, greatest, markColor);
    for (const Quantity tip : {least, greatest}) fill(middle - reach / 2, middle + reach / 2, tip, tip, markColor);
    fill(middle - reach, middle + reach, lower, upper, boxColor);
    for (const Quantity edge : {lower, upper}) fill(middle - reach, middle + reach, edge, edge, markColor);
    for (const Quantity side : {middle - reach, middle + reach}) fill(side, side, lower, upper, markColor);
    const Quantity median = quantileOf(sorted, 0.5);
    context_.strokeLine(point(middle - reach, median), point(middle + reach, median), 2, darkMarkColor);
    drawOutliers(middle, {sorted.begin(), first});
    drawOutliers(middle, {end, sorted.end()});
  }

 private:
  PXPoint point(Quantity across, Quantity along) const {
    return isUpright_ ? frame_.point(across, along) : frame_.point(along, across);
  }

  void fill(Quantity across1, Quantity across2, Quantity along1, Quantity along2, const PXColor& color) const {
    context_.fillRect(
        isUpright_ ? frame_.rect(across1, along1, across2, along2) : frame_.rect(along1, across1, along2, across2),
        color);
  }

  /// Leaves out those that would fall on the one before.
  void drawOutliers(Quantity middle, std::span<const double> sorted) const {
    std::optional<PXPoint> last;
    for (const double value : sorted) {
      const PXPoint center = point(middle, value);
      // Only a drawn dot becomes `last`, so a dense run is thinned and not dropped: of centers at
      // 0, 1, 2 and 3, those at 0 and 2 are drawn.
      if (last && std::abs(center.x - last->x) + std::abs(center.y - last->y) < 2) continue;
      context_.fillCircle(center, 2.5, outlierColor);
      last = center;
    }
  }

  PXContext& context_;
  const Frame& frame_;
  bool isUpright_;
};

}  // namespace

void drawBoxes(PXContext& context, const Labels& labels, const Column& x, const Column& y) {
  const bool isUpright = y.isNumeric();
  const Categories categories(isUpright ? x : y, mostBoxes);
  const Numbers numbers(isUpright ? y : x);
  std::vector<std::vector<double>> groups(categories.names.size());
  for (std::size_t row = 0; row < x.size(); ++row) groups[categories.ofRow[row]].push_back(numbers.values[row]);
  // Each task sorts a vector of its own, so they need no lock.
  kembrik::parallelFor(groups.size(), [&](std::size_t group) { std::ranges::sort(groups[group]); });

  const Axis names = Axis::ofCategories(categories.names, !isUpright);
  const Frame frame(context, labels.orElse({isUpright ? "Y for each X" : "X for each Y", "X", "Y"}),
                    isUpright ? names : numbers.axis(), isUpright ? numbers.axis() : names);
  // Half the thickness of a box, in units of one category: 0.08 for one group, 0.16 for two, and
  // 0.3 from four on, which leaves a gap between neighbors.
  const Quantity reach = std::min(0.3L, 0.08L * groups.size());
  for (std::size_t group = 0; group < groups.size(); ++group)
    BoxPainter(context, frame, isUpright).draw(group + 0.5L, reach, groups[group]);
}

}  // namespace quenfold::ulmoq::plots
