#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quenfold {

/// How the fourth byte of a pixel relates to its red, green and blue.
enum class PXImageAlphaInfo {
  last,              ///< It is the opacity, and the colour is stored in full.
  premultipliedLast  ///< It is the opacity, and the colour has been multiplied by it.
};

/// An immutable raster of 8-bit red, green, blue and alpha. Copies share their pixels, and any thread can read them.
class PXImage {
 public:
  static constexpr std::size_t bytesPerPixel = 4;  ///< Red, green, blue, alpha.

  /// Takes `pixels`: rows from the top down, without padding. Throws `KBError` unless both sides are positive and there
  /// are exactly `width * height` pixels.
  PXImage(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> pixels,
          PXImageAlphaInfo alphaInfo = PXImageAlphaInfo::last);

  /// The number of pixels in a row.
  [[nodiscard]] std::int64_t width() const { return width_; }
  /// The number of rows.
  [[nodiscard]] std::int64_t height() const { return height_; }
  /// What the pixels' alpha means.
  [[nodiscard]] PXImageAlphaInfo alphaInfo() const { return alphaInfo_; }
  /// The pixels as they were given, valid while a copy of this image lives.
  [[nodiscard]] std::span<const std::uint8_t> pixels() const { return *pixels_; }

  /// The same picture with its alpha in the given form.
  [[nodiscard]] PXImage withAlphaInfo(PXImageAlphaInfo alphaInfo) const;

 private:
  std::int64_t width_;
  std::int64_t height_;
  PXImageAlphaInfo alphaInfo_;
  std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
};

}  // namespace quenfold
