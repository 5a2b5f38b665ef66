// Verifies and decodes a JPEG or PNG file, whole and reduced.

#include <string>

#include <Kembrik/Error.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {

void run(std::string_view input) {
  try {
    const PXImageSource source(fileWith(input));
    const auto [width, height] = source.properties();
    std::string refusal;
    try {
      source.verify();
    } catch (const KBError& error) {
      refusal = error.what();
    }
    const PXImage reduced = source.reducedImage(2);
    require(reduced.width() <= width && reduced.height() <= height, "a reduced picture is no larger than the whole");
    const PXImage whole = source.image();
    require(whole.width() == width && whole.height() == height, "a picture has the size that its properties give");
    require(refusal.empty(), "a picture that decodes is verified");
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
