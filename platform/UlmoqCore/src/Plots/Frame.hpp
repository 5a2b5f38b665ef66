#pragma once

#include <cstddef>
#include <string>

#include <Pixmora/Context.hpp>

#include "Plots/Axis.hpp"

namespace quenfold::ulmoq::plots {

inline constexpr PXColor paperColor{1, 1, 1};
inline constexpr PXColor inkColor{0.13, 0.15, 0.19};
inline constexpr PXColor faintInkColor{0.40, 0.43, 0.48};
inline constexpr PXColor markColor{0.20, 0.47, 0.75};
inline constexpr PXColor darkMarkColor{0.04, 0.14, 0.36};

/// The texts around a chart.
struct Labels {
  std::string title;
  std::string x;
  std::string y;
  /// A line under the title that says which rows are shown.
  std::string note;

  /// These labels, with each empty one taken from `defaults`.
  [[nodiscard]] Labels orElse(const Labels& defaults) const;
};

/// All of a chart but its marks: paper, labels, ticks and grid. It places the marks by the quantities of its axes.
class Frame {
 public:
  /// Draws the frame over the whole of `context`, and keeps `rightMargin` pixels free beside it.
  Frame(PXContext& context, const Labels& labels, Axis x, Axis y, double rightMargin = 0);

  /// Where the marks go.
  [[nodiscard]] const PXRect& area() const { return area_; }
  [[nodiscard]] PXPoint point(Quantity x, Quantity y) const;
  /// The rectangle between two corners, on whole pixels and at least one across.
  [[nodiscard]] PXRect rect(Quantity x1, Quantity y1, Quantity x2, Quantity y2) const;

 private:
  void drawHorizontalAxis(PXContext& context, bool isSlanted) const;
  void drawVerticalAxis(PXContext& context) const;

  Axis x_;
  Axis y_;
  PXRect area_;
};

}  // namespace quenfold::ulmoq::plots
