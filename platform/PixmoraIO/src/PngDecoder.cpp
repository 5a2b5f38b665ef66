#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "Decoding.hpp"

namespace quenfold::pixmora {
namespace {

constexpr std::size_t mostPixelsInByte = 8 * 1032;  // one bit a pixel, at the best that deflate can do
constexpr std::size_t signatureSize = 8;
constexpr std::size_t chunkFrame = 12;  // the length, the type and the checksum
constexpr const char* endsTooEarly = "it ends too early";

std::uint32_t bigEndianAt(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t index = 0; index < 4; ++index)
    value = value << 8 | static_cast<unsigned char>(bytes[offset + index]);
  return value;
}

/// Refuses a file one of whose critical chunks, of those that begin before `end`, fails its checksum. The decoder
/// checks the chunks that it reads, but may fail inside a damaged one before it comes to its checksum; this names the
/// damage instead. Chunks from `end` on are never read, and may be anything.
void requireIntactChunks(std::string_view file, std::size_t end) {
  for (std::size_t at = signatureSize; at < end;) {
    const std::size_t rest = file.size() - at;
    if (rest < chunkFrame || bigEndianAt(file, at) > rest - chunkFrame) return;
    const std::string_view typed = file.substr(at + 4, 4 + bigEndianAt(file, at));
    const std::string_view type = typed.substr(0, 4);
    const bool critical = (type[0] & 0x20) == 0;
    const auto sum = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    if (critical && sum != bigEndianAt(file, at + 4 + typed.size()))
      throw KBError("its chunk '" + std::string(type) + "' is damaged");
    at += chunkFrame + typed.size() - 4;
  }
}

[[noreturn]] void onError(png_structp png, png_const_charp reason) {
  static_cast<Escape*>(png_get_error_ptr(png))->fail(reason);
}

void onRead(png_structp png, png_bytep destination, std::size_t count) {
  auto& rest = *static_cast<std::string_view*>(png_get_io_ptr(png));
  if (count > rest.size()) png_error(png, endsTooEarly);
  rest.remove_prefix(rest.copy(reinterpret_cast<char*>(destination), count));
}

/// The pixels of a row of boxes, as they are added a stored row at a time. Colours are weighted by their opacity, so
/// that a transparent pixel gives its box no colour of its own.
class BoxSums {
 public:
  explicit BoxSums(std::size_t boxes) : sums_(boxes * Pixels::channels), counts_(boxes) {}

  /// Adds a stored row of four bytes a pixel, each box taking `side` of them.
  void add(const std::vector<std::uint8_t>& row, std::size_t side) {
    for (std::size_t x = 0, box = 0; x < row.size() / Pixels::channels; ++x) {
      if (x > 0 && x % side == 0) ++box;
      const std::uint8_t* pixel = &row[x * Pixels::channels];
      std::uint64_t* sum = &sums_[box * Pixels::channels];
      for (std::size_t channel = 0; channel < 3; ++channel) sum[channel] += std::uint64_t{pixel[channel]} * pixel[3];
      sum[3] += pixel[3];
      ++counts_[box];
    }
  }

  /// Writes the mean of each box to `pixels`, and starts them afresh.
  void emit(std::uint8_t* pixels) {
    for (std::size_t box = 0; box < counts_.size(); ++box) {
      std::uint64_t* sum = &sums_[box * Pixels::channels];
      std::uint8_t* pixel = &pixels[box * Pixels::channels];
      for (std::size_t channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<std::uint8_t>(sum[3] == 0 ? 0 : (sum[channel] + sum[3] / 2) / sum[3]);
      pixel[3] = static_cast<std::uint8_t>(counts_[box] == 0 ? 0 : (sum[3] + counts_[box] / 2) / counts_[box]);
    }
    std::ranges::fill(sums_, 0);
    std::ranges::fill(counts_, 0);
  }

 private:
  std::vector<std::uint64_t> sums_;
  std::vector<std::uint64_t> counts_;
};

class PngReader {
 public:
  explicit PngReader(std::string_view file) : file_(file), rest_(file) {
    escape_.attempt([&] {
      state_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &escape_, onError, [](png_structp, const char*) {});
      state_.info = png_create_info_struct(state_.png);
      if (state_.info == nullptr) throw std::bad_alloc();
      png_set_read_fn(state_.png, &rest_, onRead);
      skipUnusedChunks();
      png_read_info(state_.png, state_.info);
    });
    requireCredible(header(), file.size(), mostPixelsInByte);
  }

  /// How many bytes of the file the library has read so far.
  std::size_t readSoFar() const { return file_.size() - rest_.size(); }

  bool interlaced() const { return png_get_interlace_type(state_.png, state_.info) != PNG_INTERLACE_NONE; }

  /// Reads the pixel data by `calls` to the library. A reason for failing other than the file's end or memory that
  /// runs out is their damage.
  void readPixels(auto calls) {
    try {
      escape_.attempt(calls);
    } catch (const KBError& failure) {
      std::string reason = failure.what();
      if (reason == endsTooEarly) throw;
      if (reason.ends_with("memory")) throw std::bad_alloc();  // the library's or the inflater's
      if (reason.size() > 1 && std::islower(static_cast<unsigned char>(reason[1])) != 0)  // not an acronym
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
      throw KBError("its compressed pixels are damaged (" + reason + ")");
    }
  }

  /// Refuses a picture that `decode` would have to hold whole but cannot.
  void requireDecodableWhole() const {
    const Header stored = header();
    if (interlaced())
      requireDecodable(stored, stored.width * stored.height, mostDecodedPixels,
                       "to decode, as its interlacing needs all of it at once");
  }

  Header header() const {
    png_uint_32 exifSize = 0;
    png_bytep exif = nullptr;
    png_get_eXIf_1(state_.png, state_.info, &exifSize, &exif);
    return {png_get_image_width(state_.png, state_.info), png_get_image_height(state_.png, state_.info),
            Orientation::fromExif({reinterpret_cast<const char*>(exif), exifSize})};
  }

  /// The picture as it is stored, or, for one of more than `mostDecodedPixels` that is not interlaced, a pixel for each
  /// box of `reduction` by `reduction` stored pixels, or of larger boxes where that would still be more pixels than
  /// that, with only one stored row held at a time. The passes of an interlaced picture fill the whole of it.
  Pixels decode(std::size_t reduction) {
    const Header stored = header();
    requireDecodableWhole();
    const auto boxes = [&](std::size_t side) {
      return std::pair{(stored.width + side - 1) / side, (stored.height + side - 1) / side};
    };
    if (interlaced() || stored.width * stored.height <= mostDecodedPixels || reduction == 0) {
      reduction = 1;
    } else {
      while (boxes(reduction).first * boxes(reduction).second > mostDecodedPixels) ++reduction;
    }
    const std::size_t rowSize = stored.width * Pixels::channels;
    Pixels pixels{boxes(reduction).first, boxes(reduction).second, {}};
    requireDecodable(stored, pixels.width * pixels.height, mostDecodedPixels);
    pixels.bytes.resize(pixels.width * pixels.height * Pixels::channels);
    std::vector<std::uint8_t> row(reduction == 1 ? 0 : rowSize);
    BoxSums sums(pixels.width);
    readPixels([&] {
      png_set_expand(state_.png);
      png_set_scale_16(state_.png);
      png_set_gray_to_rgb(state_.png);
      png_set_add_alpha(state_.png, 255, PNG_FILLER_AFTER);
      const int passes = png_set_interlace_handling(state_.png);
      png_read_update_info(state_.png, state_.info);
      for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t y = 0; y < stored.height; ++y) {
          if (reduction == 1) {
            png_read_row(state_.png, &pixels.bytes[y * rowSize], nullptr);
            continue;
          }
          png_read_row(state_.png, row.data(), nullptr);
          sums.add(row, reduction);
          if ((y + 1) % reduction == 0 || y + 1 == stored.height)
            sums.emit(&pixels.bytes[y / reduction * pixels.width * Pixels::channels]);
        }
      }
    });
    return pixels;
  }

  /// Decodes every stored row, as `decode` does, but into one scratch row and without converting its pixels, to find
  /// what only decoding finds: pixel data that do not inflate, inflate to too few rows, or hold an unknown filter.
  void readRows() {
    const std::size_t height = header().height;
    int passes = 1;
    escape_.attempt([&] {
      passes = png_set_interlace_handling(state_.png);
      png_read_update_info(state_.png, state_.info);
    });
    std::vector<std::uint8_t> row(png_get_rowbytes(state_.png, state_.info));
    readPixels([&] {
      for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t y = 0; y < height; ++y) png_read_row(state_.png, row.data(), nullptr);
      }
    });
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
  std::string_view file_;
  std::string_view rest_;
  State state_;
};

}  // namespace

constinit const Decoder pngDecoder{
    .signature = "\x89PNG\r\n\x1a\n",
    .readHeader = [](std::string_view file) { return PngReader(file).header(); },
    .decode = [](std::string_view file, std::size_t reduction) { return PngReader(file).decode(reduction); },
    .verify =
        [](std::string_view file) {
          PngReader reader(file);
          reader.requireDecodableWhole();
          try {
            reader.readRows();
          } catch (const KBError&) {
            requireIntactChunks(file, reader.readSoFar());
            throw;
          }
        }};

}  // namespace quenfold::pixmora
