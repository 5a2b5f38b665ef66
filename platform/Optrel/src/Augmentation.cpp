/*
 * Makes altered copies of a picture by amounts drawn at random, and publishes the functions in a
 * table beside their names. Each leaves the given picture alone and returns a raster of the same
 * size. Some also use the number of the variation, to alternate the sign of a turn or an exposure
 * or to choose a flip. Colours computed here as real numbers return to bytes through `byteOf`.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include <Optrel/Augmentation.hpp>

namespace quenfold::optrel {
namespace {

using inferra::Raster;
using kembrik::Random;

// The cast drops the fraction, so the added half rounds to the nearest byte: 99.6 becomes 100, and
// 255 becomes 255.5 and still ends as 255.
std::uint8_t byteOf(double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0) + 0.5); }

/// An amount from `least` to `most`, which even variations take as it is and odd ones with the opposite sign.
double eitherWay(double least, double most, std::size_t number, Random& random) {
  return random.uniform(least, most) * (number % 2 == 0 ? 1 : -1);
}

Raster cropped(const Raster& picture, std::size_t, Random& random) {
  const double width = picture.width * random.uniform(0.7, 0.95);
  const double height = picture.height * random.uniform(0.7, 0.95);
  // Braces are evaluated from left to right, which fixes the order of the two draws.
  const inferra::Region region{random.uniform(0, picture.width - width), random.uniform(0, picture.height - height),
                               width, height};
  return resized(picture, region, picture.width, picture.height);
}

/// Fills `pixel` with the colour at a point between the picture's pixels.
void interpolate(const Raster& picture, double x, double y, std::uint8_t* pixel) {
  // Points outside take the colour of the nearest edge. Without this, a negative coordinate could
  // not be cast to an unsigned index.
  x = std::clamp(x, 0.0, picture.width - 1.0);
  y = std::clamp(y, 0.0, picture.height - 1.0);
  const auto left = static_cast<std::size_t>(x);
  const auto top = static_cast<std::size_t>(y);
  // In the last column or row both neighbours are the same pixel, so nothing is read past the
  // edge.
  const std::size_t right = std::min(left + 1, picture.width - 1);
  const std::size_t bottom = std::min(top + 1, picture.height - 1);
  for (std::size_t colour = 0; colour < Raster::channels; ++colour) {
    const auto along = [&](std::size_t row) {
      return std::lerp(picture.at(left, row)[colour], picture.at(right, row)[colour], x - left);
    };
    pixel[colour] = byteOf(std::lerp(along(top), along(bottom), y - top));
  }
}

Raster rotated(const Raster& picture, std::size_t number, Random& random) {
  const double angle = eitherWay(5, 25, number, random) * std::numbers::pi / 180;
  const double cosine = std::cos(angle);
  const double sine = std::sin(angle);
  const double centreX = (picture.width - 1) / 2.0;
  const double centreY = (picture.height - 1) / 2.0;
  Raster result = picture;
  // Goes over the result and looks up where each pixel comes from, so that rounding leaves no
  // holes.
  for (std::size_t y = 0; y < picture.height; ++y) {
    for (std::size_t x = 0; x < picture.width; ++x) {
      const double across = x - centreX;
      const double down = y - centreY;
      interpolate(picture, centreX + cosine * across - sine * down, centreY + sine * across + cosine * down,
                  result.at(x, y));
    }
  }
  return result;
}

Raster blurred(const Raster& picture, std::size_t, Random& random) {
  const double kept = random.uniform(1.0 / 3, 2.0 / 3);
  // Rounding up keeps at least one pixel of a side.
  const auto reduced = [&](std::size_t length) { return static_cast<std::size_t>(std::ceil(length * kept)); };
  return resized(resized(picture, reduced(picture.width), reduced(picture.height)), picture.width, picture.height);
}

Raster exposed(const Raster& picture, std::size_t number, Random& random) {
  // Even variations get a gain of about 1.12 to 1.59, odd ones 0.63 to 0.89.
  const double gain = std::exp2(eitherWay(1.0 / 6, 2.0 / 3, number, random));
  Raster result = picture;
  for (std::uint8_t& byte : result.pixels) byte = byteOf(byte * gain);
  return result;
}

Raster noisy(const Raster& picture, std::size_t, Random& random) {
  // This is 5.1 to 20.4 byte values. Each colour of a pixel then gets its own draw.
  const double deviation = 255 * random.uniform(0.02, 0.08);
  Raster result = picture;
  for (std::uint8_t& byte : result.pixels) byte = byteOf(byte + deviation * random.normal());
  return result;
}

Raster flipped(const Raster& picture, std::size_t number, Random&) {
  // The number modulo 3 picks the flip: 0 swaps left and right, 1 top and bottom, and 2 does both,
  // which is a half turn.
  const bool sideways = number % 3 != 1;
  const bool upsideDown = number % 3 != 0;
  Raster result = picture;
  for (std::size_t y = 0; y < picture.height; ++y) {
    for (std::size_t x = 0; x < picture.width; ++x) {
      std::copy_n(picture.at(sideways ? picture.width - 1 - x : x, upsideDown ? picture.height - 1 - y : y),
                  Raster::channels, result.at(x, y));
    }
  }
  return result;
}

constexpr Augmentation all[] = {
    {"OTImageBufferAugmentationRandomCrop", cropped}, {"OTImageBufferAugmentationRotation", rotated},
    {"OTImageBufferAugmentationBlur", blurred},       {"OTImageBufferAugmentationExposure", exposed},
    {"OTImageBufferAugmentationNoise", noisy},        {"OTImageBufferAugmentationFlip", flipped},
};

}  // namespace

std::span<const Augmentation> augmentations() { return all; }

}  // namespace quenfold::optrel
