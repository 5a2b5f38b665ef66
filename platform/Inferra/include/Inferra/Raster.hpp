#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenfold::inferra {

/// An opaque picture in memory: what image models take as input.
struct Raster {
  /// The bytes of one pixel: red, green and blue.
  static constexpr std::size_t channels = 3;

  std::size_t width = 0;             ///< In pixels.
  std::size_t height = 0;            ///< In pixels.
  std::vector<std::uint8_t> pixels;  ///< Row by row from the top left, without padding.

  /// A black picture.
  [[nodiscard]] static Raster blank(std::size_t width, std::size_t height) {
    return {width, height, std::vector<std::uint8_t>(width * height * channels)};
  }

  /// The bytes of the pixel in column `x` of row `y`, followed by the rest of the picture.
  [[nodiscard]] std::uint8_t* at(std::size_t x, std::size_t y) { return &pixels[(y * width + x) * channels]; }
  /// The same, for reading.
  [[nodiscard]] const std::uint8_t* at(std::size_t x, std::size_t y) const {
    return &pixels[(y * width + x) * channels];
  }

  /// Compares the sizes and every pixel.
  friend bool operator==(const Raster&, const Raster&) = default;
};

/// A rectangle of a raster, in pixels from its top left corner. It need not fall on whole pixels.
struct Region {
  double x;       ///< The left edge.
  double y;       ///< The top edge.
  double width;   ///< Positive.
  double height;  ///< Positive.
};

/// `region` of `raster` stretched to `width` by `height` pixels: interpolated linearly where it grows, averaged where
/// it shrinks. Beyond the raster its edge is repeated. Throws `KBError` if the raster is empty or inconsistent.
[[nodiscard]] Raster resized(const Raster& raster, const Region& region, std::size_t width, std::size_t height);

/// The whole of `raster`, stretched likewise.
[[nodiscard]] Raster resized(const Raster& raster, std::size_t width, std::size_t height);

}  // namespace quenfold::inferra
