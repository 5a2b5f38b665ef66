/*
 * Draws a curve of each class against the rest by merging two falling lists of probabilities, the
 * class's own rows and the others. The classes are worked on in parallel, each writing only its
 * own element of `curves`. Classes without a curve are then dropped, and the rest are joined in
 * class order and their areas averaged.
 */
#include "Metrics/RocCurves.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {
namespace {

/// A curve, whose length along the axes is 2, gets a point whenever it has come this far.
constexpr double leastAdvance = 0.002;

struct Point {
  std::uint32_t label;
  double threshold, falseRate, trueRate;
};

struct Curve {
  std::vector<Point> points;
  double area = 0;
};

/// Has no points unless there are rows both of the class and of others.
Curve curveOf(std::uint32_t label, const RowLabels& truth, const ClassPredictions& predictions) {
  const std::size_t width = predictions.chosen.labels.size();
  std::vector<double> own, others;
  for (std::size_t row = 0; row < truth.ofRow.size(); ++row) {
    // NaN counts as 0, because it would break the order that sorting needs, and as it equals
    // nothing, the merging loop would never get past it.
    const double probability = predictions.probabilities[row * width + label];
    (truth.ofRow[row] == label ? own : others).push_back(std::isnan(probability) ? 0 : probability);
  }
  if (own.empty() || others.empty()) return {};
  std::ranges::sort(own, std::greater());
  std::ranges::sort(others, std::greater());

  Point last{label, std::numeric_limits<double>::infinity(), 0, 0};
  Curve curve{{last}};
  std::size_t found = 0, mistaken = 0;
  for (bool done = false; !done;) {
    // Takes the higher of the two next probabilities as the threshold, or what remains once one
    // list has run out.
    const bool ownIsNext = mistaken == others.size() || (found < own.size() && own[found] > others[mistaken]);
    // Rows that share a probability are passed in one step, so ties give a slanting line whatever
    // the order of the rows.
    const double threshold = ownIsNext ? own[found] : others[mistaken];
    while (found < own.size() && own[found] == threshold) ++found;
    while (mistaken < others.size() && others[mistaken] == threshold) ++mistaken;
    done = found == own.size() && mistaken == others.size();

    const Point point{label, threshold, static_cast<double>(mistaken) / static_cast<double>(others.size()),
                      static_cast<double>(found) / static_cast<double>(own.size())};
    // Adds a trapezoid for each threshold, even where no point is kept, so thinning the points
    // leaves the area exact. Own probabilities 0.9 and 0.5 against 0.5 and 0.1 give 0 + 0.375 +
    // 0.5 = 0.875.
    curve.area += (point.falseRate - last.falseRate) * (point.trueRate + last.trueRate) / 2;
    // The advance is measured from the last point kept, not the last one passed, so that small
    // steps add up. The reference may dangle after the `push_back`.
    const Point& kept = curve.points.back();
    if (done || point.falseRate + point.trueRate - kept.falseRate - kept.trueRate >= leastAdvance)
      curve.points.push_back(point);
    last = point;
  }
  return curve;
}

}  // namespace

std::optional<RocCurves> rocCurvesOf(const RowLabels& truth, const ClassPredictions& predictions) {
  std::vector<Curve> curves(predictions.chosen.labels.size());
  kembrik::parallelFor(curves.size(), [&](std::size_t label) {
    // The test is on the true labels' list: if a third label joins the two that the classifier
    // knows, both of those are drawn.
    if (label > 0 || truth.labels.size() != 2)
      curves[label] = curveOf(static_cast<std::uint32_t>(label), truth, predictions);
  });
  std::erase_if(curves, [](const Curve& curve) { return curve.points.empty(); });
  if (curves.empty()) return std::nullopt;

  std::vector<Point> points;
  double area = 0;
  for (const Curve& curve : curves) {
    points.insert(points.end(), curve.points.begin(), curve.points.end());
    area += curve.area;
  }
  const auto column = [&](auto field) { return columnOf(std::views::transform(points, field)); };
  return RocCurves{{{"class", column([&](const Point& point) { return truth.labels[point.label]; })},
                    {"threshold", column(&Point::threshold)},
                    {"fpr", column(&Point::falseRate)},
                    {"tpr", column(&Point::trueRate)}},
                   area / static_cast<double>(curves.size())};
}

}  // namespace quenfold::ulmoq
