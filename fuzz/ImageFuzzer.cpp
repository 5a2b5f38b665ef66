// Decodes a JPEG or PNG file, whole and reduced.

#include <Kembrik/Error.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  try {
    const PXImageSource source(fileWith(input));
    const auto [width, height] = source.properties();
    const PXImage reduced = source.reducedImage(2);
    require(reduced.width() <= width && reduced.height() <= height, "a reduced picture is no larger than the whole");
    const PXImage whole = source.image();
    require(whole.width() == width && whole.height() == height, "a picture has the size that its properties give");
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
