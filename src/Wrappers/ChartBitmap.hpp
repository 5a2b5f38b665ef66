#pragma once

#include <cstdint>
#include <memory>

#include <Pixmora/Context.hpp>

namespace quenfold {

/// A transparent bitmap of the kind that charts are drawn into. Null if it would be empty or too large.
[[nodiscard]] inline std::unique_ptr<PXContext> chartBitmap(std::int64_t width, std::int64_t height) {
  constexpr std::int64_t bitsPerComponent = 8;
  return PXBitmapContextCreate(width, height, bitsPerComponent, PXColorSpaceCreateDeviceRGB(),
                               PXImageAlphaInfo::premultipliedLast);
}

}  // namespace quenfold
