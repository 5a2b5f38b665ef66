/*
 * Encodes four coloured quarters into JPEG or PNG files held in memory as strings. Both encoders
 * build one row for the upper half and one for the lower with rowOf, then repeat them down the
 * image. The bytes of a quarter's pixel go to the library as they are, so they must fit the colour
 * form asked for.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

/// Makes image files of four quarters, each of one colour.
namespace quenfold::test {

/// A pixel as a file stores it.
using Stored = std::vector<std::uint8_t>;
/// Top left, top right, bottom left, bottom right.
using Quarters = std::array<Stored, 4>;

inline Stored rowOf(const Quarters& quarters, unsigned y, unsigned width, unsigned height) {
  Stored row;
  for (unsigned x = 0; x < width; ++x) {
    // Integer division makes each half 0 or 1. In 64 by 32, x = 63 and y = 31 give 2 * (62 / 32) +
    // 126 / 64 = 3, the bottom right. The brackets keep the row's half whole before it is doubled.
    const Stored& pixel = quarters[2 * (2 * y / height) + 2 * x / width];
    row.insert(row.end(), pixel.begin(), pixel.end());
  }
  return row;
}

/// A block of EXIF data that holds nothing but an orientation.
inline std::string exifOf(char orientation, bool bigEndian) {
  using namespace std::string_literals;
  // The orientation is the low byte of a two-byte number, so a zero goes before it in big-endian
  // order and after it in little-endian. The s suffix keeps the zero bytes within the literals.
  return bigEndian ? "MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0"s + orientation + "\0\0\0\0\0\0"s
                   : "II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0"s + orientation + "\0\0\0\0\0\0\0"s;
}

struct JpegForm {
  // The colour space of the quarters' bytes, whose count per pixel must match it; libjpeg converts
  // from it to the stored one.
  J_COLOR_SPACE given = JCS_RGB;
  J_COLOR_SPACE stored = JCS_YCbCr;
  bool progressive = false;
  std::string exif;
  unsigned width = 64;
  unsigned height = 32;
};

inline std::string jpegOf(const Quarters& quarters, const JpegForm& form = {}) {
  jpeg_error_mgr errors;
  jpeg_compress_struct state{.err = jpeg_std_error(&errors)};
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_create_compress(&state);
  // With no buffer given, libjpeg allocates one, which is freed below once copied. The pointer and
  // size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&state, &bytes, &size);
  state.image_width = form.width;
  state.image_height = form.height;
  state.input_components = static_cast<int>(quarters[0].size());
  state.in_color_space = form.given;
  jpeg_set_defaults(&state);
  // This follows the defaults, which choose a colour space themselves, and precedes the
  // progressive scans, which are laid out for the space chosen.
  jpeg_set_colorspace(&state, form.stored);
  if (form.progressive) jpeg_simple_progression(&state);
  jpeg_start_compress(&state, TRUE);
  const std::string marker = std::string("Exif\0\0", 6) + form.exif;
  // A marker must come after the start of compression and before the first row. It is written even
  // where the EXIF data is empty.
  jpeg_write_marker(&state, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(marker.data()), marker.size());
  // The rows of each half are alike, and made once.
  Stored rows[] = {rowOf(quarters, 0, form.width, form.height),
                   rowOf(quarters, form.height - 1, form.width, form.height)};
  for (unsigned y = 0; y < form.height; ++y) {
    JSAMPROW start = rows[2 * y / form.height].data();
    jpeg_write_scanlines(&state, &start, 1);
  }
  jpeg_finish_compress(&state);
  jpeg_destroy_compress(&state);
  const std::string file(reinterpret_cast<char*>(bytes), size);
  std::free(bytes);
  return file;
}

struct PngForm {
  int colourType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  int interlace = PNG_INTERLACE_NONE;
  std::string exif;
  unsigned width = 64;
  unsigned height = 32;
};

/// A palette holds red, green, blue and transparent black.
inline std::string pngOf(const Quarters& quarters, PngForm form = {}) {
  std::string file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const auto append = [](png_structp from, png_bytep bytes, std::size_t count) {
    static_cast<std::string*>(png_get_io_ptr(from))->append(reinterpret_cast<char*>(bytes), count);
  };
  // The empty flush function keeps libpng from its default one, which expects a C file rather than
  // a string.
  png_set_write_fn(png, &file, append, [](png_structp) {});
  png_set_IHDR(png, info, form.width, form.height, form.depth, form.colourType, form.interlace, 0, 0);
  if (form.colourType == PNG_COLOR_TYPE_PALETTE) {
    const png_color palette[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    const png_byte opacities[] = {255, 255, 255, 0};
    png_set_PLTE(png, info, palette, 4);
    png_set_tRNS(png, info, opacities, 4, nullptr);
  }
  if (!form.exif.empty()) png_set_eXIf_1(png, info, form.exif.size(), reinterpret_cast<png_bytep>(form.exif.data()));
  png_write_info(png, info);
  // Rows hold a byte for each pixel even at depths below 8; libpng packs them into bits.
  png_set_packing(png);
  // An interlaced image takes seven passes, each given all the rows again; a plain one takes one.
  for (int passes = png_set_interlace_handling(png); passes > 0; --passes) {
    // The rows of each half are alike, and made once.
    const Stored rows[] = {rowOf(quarters, 0, form.width, form.height),
                           rowOf(quarters, form.height - 1, form.width, form.height)};
    for (unsigned y = 0; y < form.height; ++y) png_write_row(png, rows[2 * y / form.height].data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file;
}

}  // namespace quenfold::test
