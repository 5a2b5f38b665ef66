/*
 * Finds the orientation code in EXIF data and moves pixels to match it. The parser reads every
 * number through one bounds-checked helper, which gives 0 beyond the end; as 0 is neither the tag
 * sought nor a valid code, truncated data fall through to the upright default.
 */
#include "Orientation.hpp"

#include <algorithm>
#include <array>

namespace quenfold::pixmora {
namespace {

/// By EXIF's code, from 1.
constexpr std::array<Orientation, 8> orientations{{
    {},
    {.mirroredColumns = true},
    {.mirroredColumns = true, .mirroredRows = true},
    {.mirroredRows = true},
    {.transposed = true},
    {.mirroredRows = true, .transposed = true},
    {.mirroredColumns = true, .mirroredRows = true, .transposed = true},
    {.mirroredColumns = true, .transposed = true},
}};

/// The number of `length` bytes at `offset`, in the byte order that the data names. 0 beyond the end.
std::size_t numberAt(std::string_view exif, std::size_t offset, std::size_t length) {
  if (offset + length > exif.size()) return 0;
  const bool bigEndian = exif.starts_with("MM");
  std::size_t number = 0;
  for (std::size_t byte = 0; byte < length; ++byte) {
    // Little-endian bytes are taken from the last to the first: 12 01 gives 0x0112, as 01 12 does
    // after "MM".
    number = number << 8 | static_cast<std::uint8_t>(exif[offset + (bigEndian ? byte : length - 1 - byte)]);
  }
  return number;
}

}  // namespace

Orientation Orientation::fromExif(std::string_view exif) {
  constexpr std::size_t orientationTag = 0x0112;
  constexpr std::size_t entrySize = 12;
  constexpr std::size_t valueOffset = 8;

  const std::size_t directory = numberAt(exif, 4, 4);
  const std::size_t entryCount = numberAt(exif, directory, 2);
  // The count has two bytes, so damaged data cost at most 65535 rounds.
  for (std::size_t index = 0; index < entryCount; ++index) {
    const std::size_t entry = directory + 2 + index * entrySize;
    if (numberAt(exif, entry, 2) != orientationTag) continue;
    const std::size_t code = numberAt(exif, entry + valueOffset, 2);
    if (code >= 1 && code <= orientations.size()) return orientations[code - 1];
  }
  return {};
}

void Orientation::apply(std::vector<std::uint8_t>& bytes, std::size_t width, std::size_t height) const {
  if (!mirroredColumns && !mirroredRows && !transposed) return;
  constexpr std::size_t pixelSize = 4;
  std::vector<std::uint8_t> upright(bytes.size());
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t row = mirroredRows ? height - 1 - y : y;
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t column = mirroredColumns ? width - 1 - x : x;
      // Once the axes are exchanged, a row is `height` pixels long. In a picture 3 wide and 2 high
      // that is only transposed, the pixel at x = 2, y = 0 goes to place 2 * 2 + 0 = 4, which
      // starts the third row.
      const std::size_t place = transposed ? column * height + row : row * width + column;
      std::copy_n(&bytes[(y * width + x) * pixelSize], pixelSize, &upright[place * pixelSize]);
    }
  }
  bytes = std::move(upright);
}

}  // namespace quenfold::pixmora
