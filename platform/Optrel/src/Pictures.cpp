/*
 * Turns images, given in memory or as files, into rasters without opacity by laying them over
 * white.
 */
#include <algorithm>

#include <Optrel/Pictures.hpp>
#include <PixmoraIO/ImageSource.hpp>

namespace quenfold::optrel {

using inferra::Raster;

Raster rasterOf(const PXImage& image) {
  constexpr unsigned full = 255;
  const bool premultiplied = image.alphaInfo() == PXImageAlphaInfo::premultipliedLast;
  Raster raster = Raster::blank(static_cast<std::size_t>(image.width()), static_cast<std::size_t>(image.height()));
  const std::uint8_t* source = image.pixels().data();
  // The source moves on by four bytes a pixel and the target by three, as the opacity is not
  // stored.
  for (auto target = raster.pixels.begin(); target != raster.pixels.end(); source += PXImage::bytesPerPixel) {
    const unsigned opacity = source[Raster::channels];
    for (std::size_t channel = 0; channel < Raster::channels; ++channel) {
      // With full opacity 255, a stored colour of 200 at opacity 128 contributes 100, and white
      // adds 127, which makes 227. The cap matters for premultiplied pixels whose colour exceeds
      // their opacity.
      const unsigned colour = premultiplied ? source[channel] : (source[channel] * opacity + full / 2) / full;
      *target++ = static_cast<std::uint8_t>(std::min(colour + full - opacity, full));
    }
  }
  return raster;
}

Picture loadPicture(const URL& url, std::size_t leastSide) {
  const PXImageSource source(url);
  const auto [width, height] = source.properties();
  // The size is the one that the file states, not that of the raster, which may be reduced.
  return {rasterOf(source.reducedImage(leastSide)), static_cast<std::size_t>(width), static_cast<std::size_t>(height)};
}

}  // namespace quenfold::optrel
