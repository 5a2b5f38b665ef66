#pragma once

#include <cstddef>

#include <Inferra/Raster.hpp>
#include <Kembrik/URL.hpp>
#include <Pixmora/Image.hpp>

/// The one way by which images reach a model, in training and in use.
namespace quenfold::optrel {

/// An image file as a model sees it.
struct Picture {
  inferra::Raster raster;  ///< Upright, and perhaps smaller than the file's picture.
  std::size_t fullWidth;   ///< The columns of the file's picture, once it is upright.
  std::size_t fullHeight;  ///< Its rows.
};

/// `image`, laid over white.
[[nodiscard]] inferra::Raster rasterOf(const PXImage& image);

/// Decodes a JPEG or PNG file for a model that needs sides of `leastSide` pixels. A far larger picture may come out
/// reduced, but not below that. Throws a `KBError` that names the file.
[[nodiscard]] Picture loadPicture(const URL& url, std::size_t leastSide);

}  // namespace quenfold::optrel
