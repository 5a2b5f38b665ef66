#pragma once

#include <Kembrik/URL.hpp>
#include <Pixmora/Image.hpp>

namespace quenfold {

/// Saves `image` as a PNG file, whose folder must exist. A failure throws `KBError` and leaves what was there before.
void PXImageWritePNG(const PXImage& image, const URL& url);

}  // namespace quenfold
