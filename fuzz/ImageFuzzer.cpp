// Verifies and decodes a JPEG or PNG file, whole and reduced for a small and for a large least side.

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
    // Caught here, a refusal becomes a verdict to compare with decoding; the outer handler would
    // end the case before the comparison.
    try {
      source.verify();
    } catch (const KBError&) {
      verified = false;
    }
    // Turns a refusal into an empty result, so that each least side yields a verdict of its own.
    const auto decodes = [&](std::size_t leastSide) -> std::optional<PXImage> {
      try {
        return source.reducedImage(leastSide);
      } catch (const KBError&) {
        return std::nullopt;
      }
    };
    const std::optional<PXImage> reduced = decodes(2);
    require(verified == reduced.has_value(), "a picture is verified if and only if it decodes");
    // 1 << 20 is 1048576 pixels, against 2 in the call before, so both ends of the reduction must
    // agree with `verify`.
    require(verified == decodes(std::size_t{1} << 20).has_value(),
            "a picture is verified if and only if it decodes at a least side longer than its own");
    // Verification and both decodings have refused alike by now, which is a consistent outcome.
    if (!reduced) return;
    require(reduced->width() <= width && reduced->height() <= height, "a reduced picture is no larger than the whole");
    const PXImage whole = source.image();
    require(whole.width() == width && whole.height() == height, "a picture has the size that its properties give");
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
