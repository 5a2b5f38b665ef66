#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include <Inferra/Raster.hpp>
#include <Kembrik/Random.hpp>

namespace quenfold::optrel {

/// A way to make further training pictures, of the same size, out of one.
struct Augmentation {
  /// What training options call it, such as "OTImageBufferAugmentationFlip".
  std::string_view name;
  /// Makes the variation numbered `number` of a picture that is not empty. All its chance comes from `random`.
  inferra::Raster (*vary)(const inferra::Raster& picture, std::size_t number, kembrik::Random& random);
};

/// The six augmentations:
/// - a crop to between 70 and 95 % of each side, anywhere in the picture;
/// - a rotation by 5 to 25 degrees either way, with the picture's edge repeated into the corners;
/// - a blur that leaves between a third and two thirds of the resolution;
/// - an exposure that is longer or shorter by up to two thirds of a stop;
/// - normal noise of 2 to 8 % of the full range;
/// - a flip from left to right, then from top to bottom, then both.
[[nodiscard]] std::span<const Augmentation> augmentations();

}  // namespace quenfold::optrel
