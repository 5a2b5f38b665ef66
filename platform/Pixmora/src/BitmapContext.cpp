/*
 * Implements the drawing surface with Cairo on one block of memory. The constructor splits the
 * block into horizontal bands, each with a painter that maps the shared upward coordinates to its
 * own rows. Drawing methods pass their steps to `paint`, which repeats them on each band, so a
 * shape that crosses a boundary comes out whole. `image` then reads the block directly and
 * converts it to the requested form of alpha.
 */
#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include <cairo.h>

#include <Kembrik/Error.hpp>
#include <Kembrik/Unicode.hpp>
#include <Pixmora/Context.hpp>

namespace quenfold {
namespace {

/// Cairo counts pixels in 16 bits and needs room to spare, so a taller bitmap is drawn in bands.
constexpr std::int64_t longestSide = 30'000;
// At four bytes a pixel this comes to 1 GiB.
constexpr std::int64_t mostPixels = std::int64_t{1} << 28;
// The height of a capital as a share of the font size, by which `drawText` centres a line.
constexpr double capitalHeightPerSize = 0.73;

struct Release {
  void operator()(cairo_t* painter) const { cairo_destroy(painter); }
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Painter = std::unique_ptr<cairo_t, Release>;
using Surface = std::unique_ptr<cairo_surface_t, Release>;

/// Pixels as Cairo keeps them: premultiplied, with alpha in the top byte of a word.
using Words = std::vector<std::uint32_t>;

// Brings the image to premultiplied form first, then packs each pixel as alpha, red, green and
// blue from the top byte down.
Words wordsOf(const PXImage& image) {
  const PXImage premultiplied = image.withAlphaInfo(PXImageAlphaInfo::premultipliedLast);
  Words words(premultiplied.pixels().size() / PXImage::bytesPerPixel);
  const std::uint8_t* pixel = premultiplied.pixels().data();
  for (std::uint32_t& word : words) {
    // Alpha is widened to an unsigned word first, as shifting it by 24 as an `int` could reach the
    // sign bit.
    word = std::uint32_t{pixel[3]} << 24 | pixel[0] << 16 | pixel[1] << 8 | pixel[2];
    pixel += PXImage::bytesPerPixel;
  }
  return words;
}

// The surface borrows `words`, which must outlive it and stay where they are. Rows follow one
// another without padding, so the stride is four bytes times the width.
Surface surfaceOver(std::uint32_t* words, std::int64_t width, std::int64_t height) {
  return Surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words), CAIRO_FORMAT_ARGB32,
                                                     static_cast<int>(width), static_cast<int>(height),
                                                     static_cast<int>(width * sizeof *words)));
}

void setColor(cairo_t* painter, const PXColor& color) {
  cairo_set_source_rgba(painter, color.red, color.green, color.blue, color.alpha);
}

void setFont(cairo_t* painter, const PXTextStyle& style) {
  cairo_select_font_face(painter, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(painter, style.size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(painter, options);
  cairo_font_options_destroy(options);
}

/// `text` without what Cairo refuses: ill-formed bytes and the noncharacters, after which it would draw nothing more.
std::string printable(std::string_view text) {
  // Once the text is well formed, the lead byte alone tells the length of a character.
  std::string result = kembrik::repairedUTF8(text);
  for (std::size_t at = 0; at < result.size();) {
    const auto lead = static_cast<unsigned char>(result[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view scalar = std::string_view(result).substr(at, length);
    // Finds code points that end in FFFE or FFFF. The byte before the last two must have its low
    // four bits set: U+FFFE is EF BF BE and matches, while U+0FFF is E0 BF BF and stays.
    const bool endsPlane = length >= 3 && (scalar.ends_with("\xBF\xBE") || scalar.ends_with("\xBF\xBF")) &&
                           (scalar[length - 3] & 0x0F) == 0x0F;
    // Control characters go too; a zero byte would end the C string early. One space replaces the
    // whole character, so the position moves on by one. Comparing bytes works for the range
    // because UTF-8 keeps the order of code points.
    if (lead < ' ' || endsPlane || (scalar >= "\uFDD0" && scalar <= "\uFDEF"))
      result.replace(at++, length, " ");
    else
      at += length;
  }
  return result;
}

class BitmapContext final : public PXContext {
 public:
  BitmapContext(std::int64_t width, std::int64_t height, PXImageAlphaInfo alphaInfo)
      : width_(width), height_(height), alphaInfo_(alphaInfo), words_(static_cast<std::size_t>(width * height)) {
    for (std::int64_t top = 0; top < height; top += longestSide) {
      // The painter keeps its own reference to the surface, so this handle may go at the end of
      // the loop.
      const Surface band = surfaceOver(words_.data() + top * width, width, std::min(longestSide, height - top));
      cairo_t* painter = bands_.emplace_back(cairo_create(band.get())).get();
      // Moves the origin to the bitmap's lower edge and turns y upwards. For a height of 70,000
      // the bands start at rows 0, 30,000 and 60,000, and y = 40,000 falls on the top edge of the
      // second.
      cairo_translate(painter, 0, static_cast<double>(height - top));
      cairo_scale(painter, 1, -1);
    }
  }

  PXRect bounds() const override { return {{}, {static_cast<double>(width_), static_cast<double>(height_)}}; }

  PXImage image() const override {
    // Cairo may hold back drawing, so it must finish before the words are read behind its back.
    for (const Painter& band : bands_) cairo_surface_flush(cairo_get_target(band.get()));
    std::vector<std::uint8_t> pixels(words_.size() * PXImage::bytesPerPixel);
    std::uint8_t* component = pixels.data();
    // Shifts of 16, 8, 0 and 24 yield red, green, blue and alpha, the reverse of `wordsOf`.
    for (const std::uint32_t word : words_)
      for (const int shift : {16, 8, 0, 24}) *component++ = static_cast<std::uint8_t>(word >> shift);
    return PXImage(width_, height_, std::move(pixels), PXImageAlphaInfo::premultipliedLast).withAlphaInfo(alphaInfo_);
  }

  void fillRect(const PXRect& rect, const PXColor& color) override {
    paint([&](cairo_t* painter) {
      setColor(painter, color);
      cairo_rectangle(painter, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
      cairo_fill(painter);
    });
  }

  void fillCircle(PXPoint center, double radius, const PXColor& color) override {
    paint([&](cairo_t* painter) {
      setColor(painter, color);
      cairo_arc(painter, center.x, center.y, radius, 0, 2 * std::numbers::pi);
      cairo_fill(painter);
    });
  }

  void strokeLine(PXPoint from, PXPoint to, double width, const PXColor& color) override {
    paint([&](cairo_t* painter) {
      setColor(painter, color);
      cairo_set_line_width(painter, width);
      cairo_move_to(painter, from.x, from.y);
      cairo_line_to(painter, to.x, to.y);
      cairo_stroke(painter);
    });
  }

  void drawImage(const PXRect& rect, const PXImage& image) override {
    // The source is a single surface, not split into bands, so the limit holds for both of its
    // sides.
    if (std::max(image.width(), image.height()) > longestSide)
      throw KBError("An image with a side of more than " + std::to_string(longestSide) + " pixels cannot be drawn.");
    // Written as a negation so that a NaN size also draws nothing; an empty one would give a scale
    // of zero.
    if (!(rect.size.width > 0 && rect.size.height > 0)) return;
    // Declared before `source`, which points into it, so that it is destroyed after it.
    Words words = wordsOf(image);
    const Surface source = surfaceOver(words.data(), image.width(), image.height());
    const PXSize size{static_cast<double>(image.width()), static_cast<double>(image.height())};
    paint([&](cairo_t* painter) {
      // Image rows run downwards, so drawing starts at the upper left corner with y flipped back.
      // A 100 by 50 image in a 200 by 100 rectangle is scaled by 2 and -2.
      cairo_translate(painter, rect.minX(), rect.maxY());
      cairo_scale(painter, rect.size.width / size.width, -rect.size.height / size.height);
      cairo_set_source_surface(painter, source.get(), 0, 0);
      // Repeats the border pixels outwards, so that scaling does not blend the edges with
      // transparency.
      cairo_pattern_set_extend(cairo_get_source(painter), CAIRO_EXTEND_PAD);
      cairo_rectangle(painter, 0, 0, size.width, size.height);
      cairo_fill(painter);
    });
  }

  void drawText(std::string_view text, PXPoint point, const PXTextStyle& style) override {
    // Measured once, so that all bands place the line alike.
    const double width = textWidth(text, style);
    paint([&](cairo_t* painter) {
      setColor(painter, style.color);
      setFont(painter, style);
      cairo_translate(painter, point.x, point.y);
      cairo_rotate(painter, style.angle);
      // Undoes the upward y of the painter, without which the letters would be upside down.
      cairo_scale(painter, 1, -1);
      cairo_move_to(painter, -style.anchor * width, style.size * capitalHeightPerSize / 2);
      cairo_show_text(painter, printable(text).c_str());
      // Showing text leaves a current point, which `cairo_restore` does not undo and from which a
      // later arc would draw a line.
      cairo_new_path(painter);
    });
  }

  // Returns the advance, which counts spaces at the ends, not the extent of the ink. Although
  // const, it changes the font of the first painter, which `drawText` sets again for itself.
  double textWidth(std::string_view text, const PXTextStyle& style) const override {
    cairo_text_extents_t extents{};
    setFont(bands_.front().get(), style);
    cairo_text_extents(bands_.front().get(), printable(text).c_str(), &extents);
    return extents.x_advance;
  }

 private:
  // Runs `operation` once a band, so it must give the same drawing each time. Saving and restoring
  // keeps its colours and transformations from later drawing.
  template <class Operation>
  void paint(const Operation& operation) {
    for (const Painter& band : bands_) {
      cairo_save(band.get());
      operation(band.get());
      cairo_restore(band.get());
      // An error stays with a Cairo painter, so once this throws, later drawing throws as well.
      if (const cairo_status_t status = cairo_status(band.get()))
        throw KBError(std::string("Drawing failed: ") + cairo_status_to_string(status) + ".");
    }
  }

  std::int64_t width_;
  std::int64_t height_;
  PXImageAlphaInfo alphaInfo_;
  // The bands point into these words, so the vector must not be resized, and it stands before
  // `bands_` to be destroyed after them.
  Words words_;
  std::vector<Painter> bands_;
};

}  // namespace

std::unique_ptr<PXContext> PXBitmapContextCreate(std::int64_t width, std::int64_t height, std::int64_t bitsPerComponent,
                                                 PXColorSpace colorSpace, PXImageAlphaInfo alphaInfo) {
  if (bitsPerComponent != 8 || colorSpace != PXColorSpace::deviceRGB) return nullptr;
  // Dividing avoids an overflow of width times height, and needs the width checked first. At
  // 30,000 across, 8,947 rows are allowed. Height has no limit of its own, as bands divide it.
  if (width <= 0 || height <= 0 || width > longestSide || height > mostPixels / width) return nullptr;
  return std::make_unique<BitmapContext>(width, height, alphaInfo);
}

}  // namespace quenfold
