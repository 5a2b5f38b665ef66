/*
 * Encodes an image as a PNG in memory and only then writes it to the path of a file URL, so that a
 * refused URL, an oversized image or a failed encoding throws before the file is written.
 */
#include <algorithm>
#include <string>

#include <png.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/Files.hpp>
#include <PixmoraIO/ImageDestination.hpp>

namespace quenfold {

void PXImageWritePNG(const PXImage& image, const URL& url) {
  if (!url.isFileURL()) throw KBError("Cannot write '" + url.absoluteString() + "': it is not a file URL.");
  if (std::max(image.width(), image.height()) > PNG_USER_WIDTH_MAX)
    throw KBError("Cannot write '" + url.path() + "': the image is too large for a PNG file.");

  // PNG_FORMAT_RGBA takes colours that are not multiplied by their alpha.
  const PXImage straight = image.withAlphaInfo(PXImageAlphaInfo::last);
  png_image header{.version = PNG_IMAGE_VERSION,
                   .width = static_cast<png_uint_32>(image.width()),
                   .height = static_cast<png_uint_32>(image.height()),
                   .format = PNG_FORMAT_RGBA};
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(header);
  std::string encoded(size, '\0');
  if (!png_image_write_to_memory(&header, encoded.data(), &size, 0, straight.pixels().data(), 0, nullptr))
    throw KBError("Cannot write '" + url.path() + "': " + header.message + ".");
  // The size went in as an upper bound and came back as the bytes really used.
  encoded.resize(size);
  kembrik::writeFile(url.path(), encoded);
}

}  // namespace quenfold
