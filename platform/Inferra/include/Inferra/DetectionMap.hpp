#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <Inferra/Raster.hpp>

/// What goes into a detector's network and what comes out of it. Training and prediction both keep to this.
namespace quenfold::inferra {

/// An object that was found.
struct Detection {
  std::size_t label;  ///< The position of its class among the detector's labels.
  float confidence;   ///< From 0 to 1.
  Region box;         ///< Where it is.
};

/// The area that two boxes share, divided by the area that they cover together; 0 if they share none.
[[nodiscard]] double overlap(const Region& one, const Region& other);

/// `box` in a picture whose width and height are multiplied by these factors.
[[nodiscard]] Region scaled(const Region& box, double across, double down);

/// The part of `box` that lies in a picture of that size. Its width or height is 0 if there is none.
[[nodiscard]] Region clipped(const Region& box, double width, double height);

/// The size of a network's input, in pixels. A picture is scaled to fit into its middle without changing its shape.
struct Canvas {
  std::size_t width;   ///< A multiple of `DetectionMap::cellSize`.
  std::size_t height;  ///< Likewise.

  /// A picture whose sides are both this long, or longer, is never enlarged to fit.
  [[nodiscard]] std::size_t leastSide() const { return width < height ? width : height; }
  /// The whole pixels that `picture` covers. Throws `KBError` if it is empty.
  [[nodiscard]] Region placeFor(const Raster& picture) const;
  /// `picture` at the size of its place.
  [[nodiscard]] Raster fitted(const Raster& picture) const;

  /// What the network gets for a colour component from 0 to 255. Around the picture it gets 0, which is grey.
  [[nodiscard]] static constexpr float inputFor(float component) { return (component - 127.5f) / 64; }
};

/// A network's answer for one picture. Each cell of a grid over the canvas describes the object centred near it: first
/// its reach from the cell's centre to the left, top, right and bottom, then one score for each class.
struct DetectionMap {
  /// The side of a cell, in pixels of the canvas.
  static constexpr std::size_t cellSize = 8;
  /// How many of a cell's numbers describe the box.
  static constexpr std::size_t boxChannels = 4;

  std::size_t columns;             ///< Of the grid.
  std::size_t rows;                ///< Of the grid.
  std::size_t classes;             ///< How many scores a cell has.
  std::span<const float> numbers;  ///< Cell by cell, row by row.

  /// The map that `numbers` make of a canvas.
  [[nodiscard]] static DetectionMap over(Canvas canvas, std::size_t classes, std::span<const float> numbers) {
    return {canvas.width / cellSize, canvas.height / cellSize, classes, numbers};
  }

  /// How many numbers a cell has.
  [[nodiscard]] std::size_t channels() const { return boxChannels + classes; }
  /// The numbers of one cell.
  [[nodiscard]] std::span<const float> cell(std::size_t column, std::size_t row) const {
    return numbers.subspan((row * columns + column) * channels(), channels());
  }

  /// The centre of that column or row, in pixels.
  [[nodiscard]] static double centreOf(std::size_t index) { return (static_cast<double>(index) + 0.5) * cellSize; }
  /// The pixels that one of a box's numbers stands for. It is exponential, and so its own derivative.
  [[nodiscard]] static float reachFor(float number);
  /// The confidence that a score stands for: its logistic function.
  [[nodiscard]] static float confidenceFor(float score);

  /// The objects, best first, in pixels of the canvas: the scores that top those of the eight cells around them,
  /// without the faintest and without those that much overlap a better one of their class.
  [[nodiscard]] std::vector<Detection> detections() const;
};

}  // namespace quenfold::inferra
