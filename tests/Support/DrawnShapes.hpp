#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <Pixmora/Image.hpp>
#include <PixmoraIO/ImageDestination.hpp>

namespace quenfold::test {

/// A red "box" or a blue "disc", by its centre and its size in pixels.
struct Shape {
  std::string label;
  double x, y, width, height;

  [[nodiscard]] bool covers(double pointX, double pointY) const {
    const double across = 2 * (pointX - x) / width;
    const double down = 2 * (pointY - y) / height;
    return label == "disc" ? std::hypot(across, down) <= 1 : std::abs(across) <= 1 && std::abs(down) <= 1;
  }
};

/// Writes a PNG file of `shapes` on green, and returns its path.
inline std::string drawShapes(const std::string& path, int width, int height, const std::vector<Shape>& shapes) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t red = 20, green = 170, blue = 20;
      for (const Shape& shape : shapes) {
        if (!shape.covers(x + 0.5, y + 0.5)) continue;
        (shape.label == "disc" ? blue : red) = 240;
        green = 20;
      }
      pixels.insert(pixels.end(), {red, green, blue, 255});
    }
  }
  PXImageWritePNG(PXImage(width, height, std::move(pixels)), path);
  return path;
}

}  // namespace quenfold::test
