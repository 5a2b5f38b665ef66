#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "Decoding.hpp"

namespace quenfold::pixmora {
namespace {

/// Huffman codes take at least one bit for each block of 8 by 8 pixels. Arithmetic ones can take less, and are
/// allowed twice as many.
constexpr std::size_t mostPixelsInByte = 512;
constexpr std::size_t mostPixelsInArithmeticByte = 1024;
constexpr long mostWorkingBytes = 256L << 20;  // a progressive file is held whole while it is decoded
constexpr int mostScans = 100;
constexpr std::size_t greatestReduction = 8;
constexpr int exifMarker = JPEG_APP0 + 1;
constexpr std::string_view exifPrefix("Exif\0\0", 6);

/// The warnings after which libjpeg goes on by making pixels up.
constexpr std::array losses{JWRN_JPEG_EOF, JWRN_HIT_MARKER, JWRN_HUFF_BAD_CODE, JWRN_MUST_RESYNC};

[[noreturn]] void onError(j_common_ptr state) {
  std::array<char, JMSG_LENGTH_MAX + 96> reason;
  if (state->err->msg_code == JERR_OUT_OF_MEMORY || state->err->msg_code == JERR_NO_BACKING_STORE) {
    // A progressive picture is held whole while it is decoded, within the working memory.
    const auto* picture = reinterpret_cast<j_decompress_ptr>(state);
    std::snprintf(reason.data(), reason.size(), "it is %u by %u pixels, which is too large to decode in %ld MB",
                  picture->image_width, picture->image_height, mostWorkingBytes >> 20);
  } else {
    state->err->format_message(state, reason.data());
  }
  static_cast<Escape*>(state->client_data)->fail(reason.data());
}

void onMessage(j_common_ptr state, int level) {
  if (level >= 0 || std::ranges::find(losses, state->err->msg_code) == losses.end()) return;
  auto& escape = *static_cast<Escape*>(state->client_data);
  if (state->err->msg_code == JWRN_JPEG_EOF) escape.fail("it ends too early");
  std::array<char, JMSG_LENGTH_MAX> loss;
  state->err->format_message(state, loss.data());
  constexpr char prefix[] = "Corrupt JPEG data: ";
  const char* detail =
      std::strncmp(loss.data(), prefix, sizeof prefix - 1) == 0 ? loss.data() + sizeof prefix - 1 : loss.data();
  std::array<char, JMSG_LENGTH_MAX + 64> reason;
  std::snprintf(reason.data(), reason.size(), "its compressed pixels are damaged (%s)", detail);
  escape.fail(reason.data());
}

void onProgress(j_common_ptr state) {
  if (reinterpret_cast<j_decompress_ptr>(state)->input_scan_number > mostScans) {
    static_cast<Escape*>(state->client_data)->fail("it has too many scans");
  }
}

/// Replaces cyan, magenta, yellow and black by opaque red, green and blue.
void convertInks(std::vector<std::uint8_t>& bytes, bool storedInverted) {
  const std::uint8_t inversion = storedInverted ? 0 : 255;
  for (std::size_t pixel = 0; pixel < bytes.size(); pixel += Pixels::channels) {
    std::uint8_t* inks = &bytes[pixel];
    const int light = inks[3] ^ inversion;
    for (int ink = 0; ink < 3; ++ink) inks[ink] = static_cast<std::uint8_t>((inks[ink] ^ inversion) * light / 255);
    inks[3] = 255;
  }
}

class JpegReader {
 public:
  explicit JpegReader(std::string_view file) {
    state_.err = jpeg_std_error(&errors_);
    state_.client_data = &escape_;
    errors_.error_exit = onError;
    errors_.emit_message = onMessage;
    escape_.attempt([&] {
      jpeg_create_decompress(&state_);
      state_.mem->max_memory_to_use = mostWorkingBytes;
      state_.progress = &progress_;
      jpeg_mem_src(&state_, reinterpret_cast<const unsigned char*>(file.data()), file.size());
      jpeg_save_markers(&state_, exifMarker, 0xffff);
      jpeg_read_header(&state_, TRUE);
    });
    requireCredible(header(), file.size(), state_.arith_code ? mostPixelsInArithmeticByte : mostPixelsInByte);
  }

  Header header() const { return {state_.image_width, state_.image_height, orientation()}; }

  /// Whether the file has several scans, which the decoder reads to the end marker, holding their coefficients whole.
  bool hasMultipleScans() {
    bool multipleScans = false;
    escape_.attempt([&] { multipleScans = jpeg_has_multiple_scans(&state_) != FALSE; });
    return multipleScans;
  }

  /// Refuses a file of several scans whose coefficients exceed the working memory.
  void requireWorkingMemory() {
    if (!hasMultipleScans()) return;
    std::size_t bytes = 0;
    for (int index = 0; index < state_.num_components; ++index) {
      const jpeg_component_info& component = state_.comp_info[index];
      const auto roundedUp = [](std::size_t count, int unit) {
        return (count + static_cast<std::size_t>(unit) - 1) / static_cast<std::size_t>(unit) * unit;
      };
      bytes += roundedUp(component.width_in_blocks, component.h_samp_factor) *
               roundedUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    if (bytes > static_cast<std::size_t>(mostWorkingBytes))
      throw KBError("it is " + std::to_string(state_.image_width) + " by " + std::to_string(state_.image_height) +
                    " pixels, which is too large to decode in " + std::to_string(mostWorkingBytes >> 20) + " MB");
  }

  Pixels decode(std::size_t reduction) {
    start(reduction);
    const std::size_t rowSize = state_.output_width * Pixels::channels;
    Pixels pixels{state_.output_width, state_.output_height, std::vector<std::uint8_t>(rowSize * state_.output_height)};
    escape_.attempt([&] {
      while (state_.output_scanline < state_.output_height) {
        JSAMPROW row = &pixels.bytes[state_.output_scanline * rowSize];
        jpeg_read_scanlines(&state_, &row, 1);
      }
    });
    if (convertsInks()) convertInks(pixels.bytes, state_.saw_Adobe_marker);
    return pixels;
  }

  /// Decodes the picture at an eighth of its size into one scratch row, to find what only decoding finds: compressed
  /// data that are damaged or end too early. However small the pixels that come out, every code of every scan is read.
  void readRows() {
    start(greatestReduction);
    std::vector<std::uint8_t> scratch(state_.output_width * Pixels::channels);
    JSAMPROW row = scratch.data();
    escape_.attempt([&] {
      while (state_.output_scanline < state_.output_height) jpeg_read_scanlines(&state_, &row, 1);
    });
  }

 private:
  bool convertsInks() const { return state_.jpeg_color_space == JCS_CMYK || state_.jpeg_color_space == JCS_YCCK; }

  /// Starts decoding at up to `reduction` times fewer pixels each way, and at fewer still, as far as the decoder
  /// reduces, where that would be too many at once. A `reduction` of 0 starts decoding at the stored size, and refuses
  /// it if that is too many.
  void start(std::size_t reduction) {
    state_.out_color_space = convertsInks() ? JCS_CMYK : JCS_EXT_RGBA;
    state_.scale_denom =
        static_cast<unsigned>(std::bit_floor(std::clamp<std::size_t>(reduction, 1, greatestReduction)));
    const auto outputPixels = [&] {
      escape_.attempt([&] { jpeg_calc_output_dimensions(&state_); });
      return std::size_t{state_.output_width} * state_.output_height;
    };
    while (reduction > 0 && outputPixels() > mostDecodedJpegPixels && state_.scale_denom < greatestReduction)
      state_.scale_denom *= 2;
    requireDecodable(header(), outputPixels(), mostDecodedJpegPixels);
    escape_.attempt([&] { jpeg_start_decompress(&state_); });
  }

  Orientation orientation() const {
    for (jpeg_saved_marker_ptr marker = state_.marker_list; marker != nullptr; marker = marker->next) {
      const std::string_view data(reinterpret_cast<const char*>(marker->data), marker->data_length);
      if (data.starts_with(exifPrefix)) return Orientation::fromExif(data.substr(exifPrefix.size()));
    }
    return {};
  }

  /// Frees the state even if the reader's constructor throws.
  struct State : jpeg_decompress_struct {
    ~State() { jpeg_destroy_decompress(this); }
  };

  Escape escape_;
  jpeg_error_mgr errors_{};
  jpeg_progress_mgr progress_{.progress_monitor = onProgress};
  State state_{};
};

}  // namespace

constinit const Decoder jpegDecoder{
    .signature = "\xff\xd8\xff",
    .readHeader = [](std::string_view file) { return JpegReader(file).header(); },
    .decode = [](std::string_view file, std::size_t reduction) { return JpegReader(file).decode(reduction); },
    .verify =
        [](std::string_view file) {
          JpegReader reader(file);
          reader.requireWorkingMemory();
          reader.readRows();
        }};

}  // namespace quenfold::pixmora
