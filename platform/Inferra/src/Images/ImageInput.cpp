/*
 * Converts between a caller's array, a raster of bytes and the floats that a network takes.
 */
#include <algorithm>
#include <string>

#include <Inferra/ImageInput.hpp>
#include <Inferra/Predictor.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {

Raster pictureNamed(const VxFeatures& inputs, std::string_view name) {
  const auto refusal = [&] {
    return KBError("The input '" + std::string(name) +
                   "' must be a picture: an array of rows by columns by 3, with numbers from 0 to 255.");
  };
  const VxMultiArray& array = inputNamed(inputs, name, VxFeatureType::multiArray).multiArrayValue();
  const VxMultiArray::Index& shape = array.shape();
  // The length is tested first, so `shape[2]` exists when it is read. A picture without rows or
  // columns is refused too.
  if (shape.size() != 3 || shape[2] != Raster::channels || array.count() == 0) throw refusal();

  Raster raster = Raster::blank(static_cast<std::size_t>(shape[1]), static_cast<std::size_t>(shape[0]));
  std::int64_t position = 0;
  for (std::uint8_t& byte : raster.pixels) {
    const double value = array[position++];
    // Written as a negation so that NaN, which fails both comparisons, is refused.
    if (!(value >= 0 && value <= 255)) throw refusal();
    // Rounds to the nearest byte: 254.6 becomes 255, and 255.5 is cut back to 255.
    byte = static_cast<std::uint8_t>(value + 0.5);
  }
  return raster;
}

std::vector<float> intensitiesOf(const Raster& raster) {
  std::vector<float> intensities(raster.pixels.size());
  std::ranges::transform(raster.pixels, intensities.begin(), [](std::uint8_t byte) { return byte / 255.0F; });
  return intensities;
}

}  // namespace quenfold::inferra
