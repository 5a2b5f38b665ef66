#include <new>

#include <png.h>

#include "Decoding.hpp"

namespace quenfold::pixmora {
namespace {

constexpr std::size_t mostPixels = std::size_t{1} << 26;
constexpr std::size_t mostPixelsInByte = 8 * 1032;  // one bit a pixel, at the best that deflate can do

[[noreturn]] void onError(png_structp png, png_const_charp reason) {
  static_cast<Escape*>(png_get_error_ptr(png))->fail(reason);
}

void onRead(png_structp png, png_bytep destination, std::size_t count) {
  auto& rest = *static_cast<std::string_view*>(png_get_io_ptr(png));
  if (count > rest.size()) png_error(png, "it ends too early");
  rest.remove_prefix(rest.copy(reinterpret_cast<char*>(destination), count));
}

class PngReader {
 public:
  explicit PngReader(std::string_view file) : rest_(file) {
    escape_.attempt([&] {
      state_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &escape_, onError, [](png_structp, const char*) {});
      state_.info = png_create_info_struct(state_.png);
      if (state_.info == nullptr) throw std::bad_alloc();
      png_set_read_fn(state_.png, &rest_, onRead);
      skipUnusedChunks();
      png_read_info(state_.png, state_.info);
    });
    requireCredible(header(), mostPixels, file.size() * mostPixelsInByte);
  }

  Header header() const {
    png_uint_32 exifSize = 0;
    png_bytep exif = nullptr;
    png_get_eXIf_1(state_.png, state_.info, &exifSize, &exif);
    return {png_get_image_width(state_.png, state_.info), png_get_image_height(state_.png, state_.info),
            Orientation::fromExif({reinterpret_cast<const char*>(exif), exifSize})};
  }

  Pixels decode() {
    const Header stored = header();
    const std::size_t rowSize = stored.width * Pixels::channels;
    Pixels pixels{stored.width, stored.height, std::vector<std::uint8_t>(rowSize * stored.height)};
    escape_.attempt([&] {
      png_set_expand(state_.png);
      png_set_scale_16(state_.png);
      png_set_gray_to_rgb(state_.png);
      png_set_add_alpha(state_.png, 255, PNG_FILLER_AFTER);
      const int passes = png_set_interlace_handling(state_.png);
      png_read_update_info(state_.png, state_.info);
      for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t y = 0; y < pixels.height; ++y) png_read_row(state_.png, &pixels.bytes[y * rowSize], nullptr);
      }
    });
    return pixels;
  }

 private:
  /// Texts and colour profiles can unpack to any size, so only the pixels and their orientation are read.
  void skipUnusedChunks() {
    constexpr int allAncillary = -1;
    png_set_keep_unknown_chunks(state_.png, PNG_HANDLE_CHUNK_NEVER, nullptr, allAncillary);
    png_set_keep_unknown_chunks(state_.png, PNG_HANDLE_CHUNK_AS_DEFAULT, reinterpret_cast<png_const_bytep>("eXIf"), 1);
  }

  /// Frees the state even if the reader's constructor throws.
  struct State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~State() { png_destroy_read_struct(&png, &info, nullptr); }
  };

  Escape escape_;
  std::string_view rest_;
  State state_;
};

}  // namespace

constinit const Decoder pngDecoder{
    .signature = "\x89PNG\r\n\x1a\n",
    .readHeader = [](std::string_view file) { return PngReader(file).header(); },
    .decode = [](std::string_view file, std::size_t) { return PngReader(file).decode(); }};

}  // namespace quenfold::pixmora
