#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <Kembrik/Error.hpp>

#include "Orientation.hpp"

/// What the decoders have in common. They refuse a file with a `KBError` whose text is the bare reason.
namespace quenfold::pixmora {

/// What a file says about its picture, before the pixels.
struct Header {
  std::size_t width;
  std::size_t height;
  Orientation orientation;
};

/// Four bytes a pixel: red, green, blue and opacity.
struct Pixels {
  static constexpr std::size_t channels = 4;

  std::size_t width;
  std::size_t height;
  std::vector<std::uint8_t> bytes;
};

/// One file format.
struct Decoder {
  std::string_view signature;
  Header (*readHeader)(std::string_view file);
  /// The pixels as they are stored, or, where the format makes that cheap, up to `reduction` times fewer each way, and
  /// fewer still where that would be more pixels than are decoded at once. A `reduction` of 0 asks for the pixels as
  /// they are stored, and nothing fewer.
  Pixels (*decode)(std::string_view file, std::size_t reduction);
  /// Refuses what `decode` would refuse, at any reduction from 1: a picture cut short or damaged, in its structure or
  /// in its compressed pixels, or one that could not be decoded in the memory it is given. It decodes as cheaply as
  /// the format allows, and keeps no picture.
  void (*verify)(std::string_view file);
};

extern const Decoder jpegDecoder;
extern const Decoder pngDecoder;

/// The most pixels that a picture may have: 16384 by 16384. Models use a few hundred pixels a side, so a larger picture
/// would only cost its decoding, which reads every stored pixel even where it is scaled down: tens of seconds for 2^32.
inline constexpr std::size_t mostStoredPixels = std::size_t{1} << 28;
/// The most pixels of a PNG picture that are decoded into memory at once: 256 MB. A larger one is read only scaled
/// down. A JPEG picture may have twice as many.
inline constexpr std::size_t mostDecodedPixels = std::size_t{1} << 26;
inline constexpr std::size_t mostDecodedJpegPixels = std::size_t{1} << 27;

/// Refuses a picture of more pixels than its `fileSize` bytes could possibly hold, at `mostPixelsInByte`, or than
/// `mostStoredPixels`, before anything is allocated for it.
inline void requireCredible(const Header& header, std::size_t fileSize, std::size_t mostPixelsInByte) {
  const std::string size = std::to_string(header.width) + " by " + std::to_string(header.height) + " pixels";
  // The decoders keep each side below 2^20, and a file below 2^29 bytes, so that the products cannot overflow.
  const std::size_t pixels = header.width * header.height;
  if (pixels > fileSize * mostPixelsInByte) {
    throw KBError("it claims to be " + size + ", more than its " + std::to_string(fileSize) + " bytes can hold");
  }
  if (pixels > mostStoredPixels) {
    throw KBError("it claims to be " + size + ", more than the " + std::to_string(mostStoredPixels) +
                  " (16384 by 16384) that are read of an image");
  }
}

/// Refuses to decode `pixels` at once, more than `most`, from a picture of the `header`'s size, saying `why` so many.
inline void requireDecodable(const Header& header, std::size_t pixels, std::size_t most,
                             std::string_view why = "to decode at the size asked for") {
  if (pixels > most) {
    throw KBError("it is " + std::to_string(header.width) + " by " + std::to_string(header.height) +
                  " pixels, which is too large " + std::string(why));
  }
}

/// Carries an error out of a C library, which can only leave by a long jump.
class Escape {
 public:
  /// Makes `calls` to the library, and throws if they `fail`. They must not create anything that has a destructor.
  void attempt(auto calls) {
    if (setjmp(target_) != 0) throw KBError(reason_);
    calls();
  }

  /// Leaves the running `attempt`.
  [[noreturn]] void fail(const char* reason) {
    reason_ = reason;
    std::longjmp(target_, 1);
  }

 private:
  std::jmp_buf target_;
  std::string reason_;
};

}  // namespace quenfold::pixmora
