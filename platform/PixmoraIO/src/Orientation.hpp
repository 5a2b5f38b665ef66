#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quenfold::pixmora {

/// How a stored picture is turned upright: its mirrorings are undone first, and then its axes are exchanged.
struct Orientation {
  bool mirroredColumns = false;
  bool mirroredRows = false;
  bool transposed = false;

  /// The orientation that a block of EXIF data gives. Upright if it gives none, or is damaged.
  [[nodiscard]] static Orientation fromExif(std::string_view exif);

  /// Turns upright a picture of four bytes a pixel, which is stored with the given size.
  void apply(std::vector<std::uint8_t>& bytes, std::size_t width, std::size_t height) const;
};

}  // namespace quenfold::pixmora
