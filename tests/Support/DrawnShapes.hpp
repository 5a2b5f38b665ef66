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

/// The PNG file `png`, of one chunk of pixel data, with the zlib stream there damaged but the chunk's checksum right:
/// its first block is of a type that deflate does not have.
inline std::string withDamagedPixels(std::string png) {
  const std::size_t type = png.find("IDAT");
  std::uint32_t length = 0;
  for (std::size_t index = type - 4; index < type; ++index)
    length = length << 8 | static_cast<std::uint8_t>(png[index]);
  png[type + 6] = '\x07';
  std::uint32_t sum = 0xffffffff;
  for (std::size_t index = type; index < type + 4 + length; ++index) {
    sum ^= static_cast<std::uint8_t>(png[index]);
    for (int bit = 0; bit < 8; ++bit) sum = sum >> 1 ^ (0xedb88320 & (0 - (sum & 1)));
  }
  sum = ~sum;
  for (std::size_t index = 0; index < 4; ++index)
    png[type + 4 + length + index] = static_cast<char>(sum >> (24 - 8 * index));
  return png;
}

}  // namespace quenfold::test
