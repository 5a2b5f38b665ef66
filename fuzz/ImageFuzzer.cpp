// Verifies and decodes a JPEG or PNG file, whole and reduced.

#include <optional>

#include <Kembrik/Error.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  try {
    const PXImageSource source(fileWith(input));
    const auto [width, height] = source.properties();
    bool verified = true;
    try {
      source.verify();
    } catch (const KBError&) {
      verified = false;
    }
    std::optional<PXImage> reduced;
    try {
      reduced = source.reducedImage(2);
    } catch (const KBError&) {
    }
    require(verified == reduced.has_value(), "a picture is verified if and only if it decodes");
    if (!reduced) return;
    require(reduced->width() <= width && reduced->height() <= height, "a reduced picture is no larger than the whole");
    const PXImage whole = source.image();
    require(whole.width() == width && whole.height() == height, "a picture has the size that its properties give");
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
