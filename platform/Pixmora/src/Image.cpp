/*
 * Checks and stores the pixels of an image, and converts between the two forms of alpha. The
 * pixels are constant once stored, which lets copies share them.
 */
#include <algorithm>
#include <utility>

#include <fmt/core.h>

#include <Kembrik/Error.hpp>
#include <Pixmora/Image.hpp>

namespace quenfold {
namespace {

constexpr unsigned opaque = 255;

// Half the divisor is added to round to the nearest: 200 at alpha 128 becomes 100.
unsigned premultiplied(unsigned component, unsigned alpha) { return (component * alpha + opaque / 2) / opaque; }

// Reverses `premultiplied` up to rounding: 100 at alpha 128 gives 199, not 200. At alpha 0 the
// colour is lost and becomes black. The cap catches a component above its alpha.
unsigned unpremultiplied(unsigned component, unsigned alpha) {
  return alpha == 0 ? 0 : std::min(opaque, (component * opaque + alpha / 2) / alpha);
}

}  // namespace

PXImage::PXImage(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> pixels, PXImageAlphaInfo alphaInfo)
    : width_(width), height_(height), alphaInfo_(alphaInfo) {
  std::size_t bytes = 0;
  // Both products are checked for overflow, so a huge size cannot wrap round to match the byte
  // count.
  if (width <= 0 || height <= 0 || __builtin_mul_overflow(width, height, &bytes) ||
      __builtin_mul_overflow(bytes, bytesPerPixel, &bytes) || bytes != pixels.size())
    throw KBError(fmt::format("{} bytes do not make an image of {} by {} pixels.", pixels.size(), width, height));
  pixels_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

PXImage PXImage::withAlphaInfo(PXImageAlphaInfo alphaInfo) const {
  if (alphaInfo == alphaInfo_) return *this;
  const auto convert = alphaInfo == PXImageAlphaInfo::last ? unpremultiplied : premultiplied;
  std::vector<std::uint8_t> converted = *pixels_;
  for (std::size_t start = 0; start < converted.size(); start += bytesPerPixel) {
    const unsigned alpha = converted[start + 3];
    // Both conversions leave the colours of an opaque pixel as they are.
    if (alpha == opaque) continue;
    for (std::uint8_t& component : std::span(converted).subspan(start, 3))
      component = static_cast<std::uint8_t>(convert(component, alpha));
  }
  return {width_, height_, std::move(converted), alphaInfo};
}

}  // namespace quenfold
