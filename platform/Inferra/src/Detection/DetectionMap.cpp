/*
 * Turns a grid of raw network numbers into a short list of labelled boxes, and works out where a
 * picture sits on the network's canvas. Cells whose class score is a local maximum become
 * candidates, which are sorted by confidence and thinned by overlap. Everything up to that point
 * is in canvas pixels; `scaled` and `clipped` let a caller move boxes into another frame.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <Inferra/DetectionMap.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

// Corresponds to a raw score of about -2.94.
constexpr float leastConfidence = 0.05f;
// Shared area over joint area. Two 10 by 10 boxes 3 apart give 70 / 130 = 0.54 and count as
// repeats; 4 apart they give 60 / 140 = 0.43 and both stay.
constexpr double mostOverlap = 0.45;
constexpr std::size_t mostDetections = 300;

/// The reach for the number 0, in pixels.
constexpr float typicalReach = 16;
/// Keeps every reach, and the product of two, finite and positive.
constexpr float largestReachExponent = 8;

// Compares raw scores, which order cells as confidences would. Equal neighbours all count as
// peaks, so a plateau yields several candidates and the overlap test in `detections` has to thin
// them.
bool isPeak(const DetectionMap& map, std::size_t column, std::size_t row, std::size_t channel) {
  const float score = map.cell(column, row)[channel];
  // The indices are unsigned, so row 0 must not be reduced by 1.
  for (std::size_t y = row > 0 ? row - 1 : 0; y <= row + 1 && y < map.rows; ++y)
    for (std::size_t x = column > 0 ? column - 1 : 0; x <= column + 1 && x < map.columns; ++x)
      if (map.cell(x, y)[channel] > score) return false;
  return true;
}

Region boxAt(const DetectionMap& map, std::size_t column, std::size_t row) {
  // Sides run left, top, right, bottom, measured from the cell's centre. Four zeros give a 32 by
  // 32 box around it.
  const auto reach = [&](std::size_t side) -> double { return DetectionMap::reachFor(map.cell(column, row)[side]); };
  return {DetectionMap::centreOf(column) - reach(0), DetectionMap::centreOf(row) - reach(1), reach(0) + reach(2),
          reach(1) + reach(3)};
}

std::vector<Detection> peaksOf(const DetectionMap& map) {
  std::vector<Detection> peaks;
  for (std::size_t row = 0; row < map.rows; ++row)
    for (std::size_t column = 0; column < map.columns; ++column)
      for (std::size_t label = 0; label < map.classes; ++label) {
        const std::size_t channel = DetectionMap::boxChannels + label;
        const float confidence = DetectionMap::confidenceFor(map.cell(column, row)[channel]);
        // A NaN score fails this comparison, so none reaches the sort, whose ordering NaN would
        // break.
        if (confidence >= leastConfidence && isPeak(map, column, row, channel))
          peaks.push_back({label, confidence, boxAt(map, column, row)});
      }
  return peaks;
}

}  // namespace

double overlap(const Region& one, const Region& other) {
  const double width = std::min(one.x + one.width, other.x + other.width) - std::max(one.x, other.x);
  const double height = std::min(one.y + one.height, other.y + other.height) - std::max(one.y, other.y);
  // Without this, two negative extents would multiply to a positive area for boxes that are apart.
  if (width <= 0 || height <= 0) return 0;
  return width * height / (one.width * one.height + other.width * other.height - width * height);
}

Region scaled(const Region& box, double across, double down) {
  return {box.x * across, box.y * down, box.width * across, box.height * down};
}

Region clipped(const Region& box, double width, double height) {
  const double left = std::clamp(box.x, 0.0, width);
  const double top = std::clamp(box.y, 0.0, height);
  // The far edge is clamped to no less than the near one, so a box wholly outside gets a zero
  // side, not a negative one.
  return {left, top, std::clamp(box.x + box.width, left, width) - left,
          std::clamp(box.y + box.height, top, height) - top};
}

Region Canvas::placeFor(const Raster& picture) const {
  // Guards the divisions below.
  if (picture.width == 0 || picture.height == 0) throw KBError("The picture is empty.");
  const double scale =
      std::min(static_cast<double>(width) / picture.width, static_cast<double>(height) / picture.height);
  // A 300 by 150 picture on a 100 by 100 canvas gets 100 by 50 at (0, 25). The minimum of 1 keeps
  // a very thin picture from rounding away.
  const double across = std::max(1.0, std::round(scale * picture.width));
  const double down = std::max(1.0, std::round(scale * picture.height));
  return {std::floor((width - across) / 2), std::floor((height - down) / 2), across, down};
}

Raster Canvas::fitted(const Raster& picture) const {
  const Region place = placeFor(picture);
  return resized(picture, static_cast<std::size_t>(place.width), static_cast<std::size_t>(place.height));
}

float DetectionMap::reachFor(float number) {
  // Unlike a clamp, these turn NaN into a number as well.
  return typicalReach * std::exp(std::fmin(std::fmax(number, -largestReachExponent), largestReachExponent));
}

float DetectionMap::confidenceFor(float score) { return 1 / (1 + std::exp(-score)); }

std::vector<Detection> DetectionMap::detections() const {
  std::vector<Detection> peaks = peaksOf(*this);
  // Stable, so equal confidences keep the map's scan order.
  std::ranges::stable_sort(peaks, std::greater(), &Detection::confidence);
  std::vector<Detection> kept;
  for (const Detection& peak : peaks) {
    const auto repeats = [&](const Detection& better) {
      return better.label == peak.label && overlap(better.box, peak.box) > mostOverlap;
    };
    if (std::ranges::none_of(kept, repeats)) kept.push_back(peak);
    // Candidates come best first, so stopping here drops just the weaker ones.
    if (kept.size() == mostDetections) break;
  }
  return kept;
}

}  // namespace quenfold::inferra
