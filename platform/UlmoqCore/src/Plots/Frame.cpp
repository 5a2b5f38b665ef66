/*
 * Lays out a chart's page and draws everything on it but the marks. The constructor first shortens
 * and measures the tick labels, since their widths decide the margins and so `area_`; only then
 * can it draw the texts and axes. Afterwards `point` and `rect` map quantities into `area_` for
 * the code that draws the marks. Coordinates grow upward, so the title is near `maxY()` and the
 * horizontal axis at `minY()`.
 */
#include "Plots/Frame.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Kembrik/Unicode.hpp>

namespace quenfold::ulmoq::plots {
namespace {

constexpr PXColor gridColor{0.90, 0.91, 0.93};
constexpr PXTextStyle tickStyle{.size = 12, .color = faintInkColor, .anchor = 1};
constexpr PXTextStyle axisTitleStyle{.size = 13, .color = inkColor, .anchor = 0.5};

constexpr double margin = 22;
constexpr double lineHeight = 22;
constexpr double tickLength = 5;
constexpr double labelGap = 9;
constexpr double widestCategory = 150;
constexpr double slant = std::numbers::pi / 4;

/// `text`, cut short with an ellipsis if it is wider than `room`.
std::string fitted(const PXContext& context, std::string_view text, double room, const PXTextStyle& style) {
  // Caps the text before it is measured, so that a huge cell does not cost one measurement for
  // each of its characters.
  constexpr std::size_t mostCharacters = 120;
  std::string shown(kembrik::characterPrefix(text, mostCharacters));
  if (shown.size() == text.size() && context.textWidth(shown, style) <= room) return shown;
  // Drops one character at a time. The size comes from `characterPrefix`, so no character of
  // several bytes is split. If nothing fits, the ellipsis alone remains.
  for (std::size_t count = kembrik::characterCount(shown); count > 0 && context.textWidth(shown + "…", style) > room;)
    shown.resize(kembrik::characterPrefix(shown, --count).size());
  return shown + "…";
}

/// Shortens the names of categories, and gives the width of the widest label.
double fitLabels(const PXContext& context, Axis& axis) {
  double widest = 0;
  for (Tick& tick : axis.ticks) {
    if (axis.hasCategories) tick.label = fitted(context, tick.label, widestCategory, tickStyle);
    widest = std::max(widest, context.textWidth(tick.label, tickStyle));
  }
  return std::ceil(widest);
}

/// The middle of the pixel at `coordinate`, where a thin line is sharp.
double sharp(double coordinate) { return std::round(coordinate) - 0.5; }

}  // namespace

Labels Labels::orElse(const Labels& defaults) const {
  Labels labels = *this;
  // A new field of `Labels` has to be added to this list, or its default is never used.
  for (const auto label : {&Labels::title, &Labels::x, &Labels::y, &Labels::note})
    if ((labels.*label).empty()) labels.*label = defaults.*label;
  return labels;
}

Frame::Frame(PXContext& context, const Labels& labels, Axis x, Axis y, double rightMargin)
    : x_(std::move(x)), y_(std::move(y)) {
  const PXRect page = context.bounds();
  // This also shortens the labels within `x_`, so it has to come before they are drawn.
  const double xWidth = fitLabels(context, x_);
  double left = margin + lineHeight + fitLabels(context, y_) + labelGap;
  const double right = page.maxX() - margin - rightMargin - labelGap;
  const double roomPerLabel = (right - left) / static_cast<double>(std::max<std::size_t>(x_.ticks.size(), 1));
  // Only names of categories are slanted. Numbers that are too close together are left out by
  // `drawHorizontalAxis` instead.
  const bool isSlanted = x_.hasCategories && xWidth + labelGap > roomPerLabel;
  // A slanted label ends at its tick and reaches down and to the left, so the first one may need a
  // wider left margin; half a category of room is already there. With labels 150 wide and 40 per
  // label, that is 106.1 + 9 - 20, rounded up to 96.
  if (isSlanted) left = std::ceil(std::max(left, xWidth * std::cos(slant) + labelGap - roomPerLabel / 2));
  const double bottom = margin + 2 * lineHeight + (isSlanted ? std::ceil(xWidth * std::sin(slant)) : 0);
  const double top = page.maxY() - margin - 2 * lineHeight - labelGap;
  // On a page too small for its margins, the area still keeps a size of at least 1 by 1.
  area_ = {{left, bottom}, {std::max(right - left, 1.0), std::max(top - bottom, 1.0)}};

  const auto drawLabel = [&](std::string_view text, PXPoint point, double room, const PXTextStyle& style) {
    context.drawText(fitted(context, text, room, style), point, style);
  };
  PXTextStyle upright = axisTitleStyle;
  upright.angle = std::numbers::pi / 2;
  const double titleRoom = page.size.width - 2 * margin;
  const double titleHeight = page.maxY() - margin - tickLength;
  context.fillRect(page, paperColor);
  drawLabel(labels.title, {margin, titleHeight}, titleRoom, {.size = 17, .color = inkColor, .bold = true});
  drawLabel(labels.note, {margin, titleHeight - lineHeight}, titleRoom, {.color = faintInkColor});
  drawLabel(labels.x, {area_.midX(), margin}, area_.size.width, axisTitleStyle);
  drawLabel(labels.y, {margin + tickLength, area_.midY()}, area_.size.height, upright);
  drawVerticalAxis(context);
  drawHorizontalAxis(context, isSlanted);
}

PXPoint Frame::point(Quantity x, Quantity y) const {
  return {area_.minX() + x_.positionOf(x) * area_.size.width, area_.minY() + y_.positionOf(y) * area_.size.height};
}

// The corners can come in any order. Both edges are rounded before the length is taken, so that
// neighbors meet without a gap: from 10.4 to 12.7 gives 10 to 13, and the next rectangle starts at
// 13.
PXRect Frame::rect(Quantity x1, Quantity y1, Quantity x2, Quantity y2) const {
  const PXPoint first = point(x1, y1);
  const PXPoint second = point(x2, y2);
  const auto length = [](double from, double to) { return std::max(std::abs(std::round(to) - std::round(from)), 1.0); };
  return {{std::round(std::min(first.x, second.x)), std::round(std::min(first.y, second.y))},
          {length(first.x, second.x), length(first.y, second.y)}};
}

void Frame::drawHorizontalAxis(PXContext& context, bool isSlanted) const {
  const double base = sharp(area_.minY());
  PXTextStyle style = tickStyle;
  if (isSlanted)
    style.angle = slant;
  else
    style.anchor = 0.5;
  // The end of the last drawn label plus a gap. A label that would start before it, or run off the
  // page, is left out, but its tick stays.
  double freeFrom = 0;
  for (const auto& [position, label] : x_.ticks) {
    const double x = sharp(area_.minX() + position * area_.size.width);
    if (!x_.hasCategories) context.strokeLine({x, base}, {x, area_.maxY()}, 1, gridColor);
    context.strokeLine({x, base}, {x, base - tickLength}, 1, faintInkColor);
    // Slanted labels run parallel to each other, so only the distance between their ticks counts.
    const double reach = isSlanted ? 0 : context.textWidth(label, style) / 2;
    if (x - reach < freeFrom || x + reach > context.bounds().maxX()) continue;
    // A slanted label has its end at this point, a level one its middle, which therefore lies one
    // gap lower.
    context.drawText(label, {x, base - labelGap - (isSlanted ? 0 : labelGap)}, style);
    freeFrom = x + reach + labelGap;
  }
  // Drawn last, so that the axis lies over the ends of the grid lines.
  context.strokeLine({area_.minX(), base}, {area_.maxX(), base}, 1, faintInkColor);
}

void Frame::drawVerticalAxis(PXContext& context) const {
  for (const auto& [position, label] : y_.ticks) {
    const double y = sharp(area_.minY() + position * area_.size.height);
    if (!y_.hasCategories) context.strokeLine({area_.minX(), y}, {area_.maxX(), y}, 1, gridColor);
    context.drawText(label, {area_.minX() - labelGap, y}, tickStyle);
  }
}

}  // namespace quenfold::ulmoq::plots
