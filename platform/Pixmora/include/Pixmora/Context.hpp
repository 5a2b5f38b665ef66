#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <Pixmora/Geometry.hpp>
#include <Pixmora/Image.hpp>

/// @file
/// Drawing into a bitmap:
///
///     auto context = PXBitmapContextCreate(720, 550, 8, PXColorSpaceCreateDeviceRGB(),
///                                          PXImageAlphaInfo::premultipliedLast);
///     context->fillRect(context->bounds(), {1, 1, 1});
///     PXImage image = PXBitmapContextCreateImage(*context);

namespace quenfold {

/// What the components of a colour mean.
enum class PXColorSpace { deviceRGB };

/// Red, green and blue as the display shows them.
[[nodiscard]] constexpr PXColorSpace PXColorSpaceCreateDeviceRGB() { return PXColorSpace::deviceRGB; }

/// A colour, with each component from 0 to 1.
struct PXColor {
  double red = 0;    ///< Not multiplied by `alpha`.
  double green = 0;  ///< Likewise.
  double blue = 0;   ///< Likewise.
  double alpha = 1;  ///< The opacity.
};

/// How a line of text is set, in the system's sans-serif face.
struct PXTextStyle {
  double size = 12;   ///< The size of the font, in pixels.
  PXColor color;      ///< The colour of the letters.
  bool bold = false;  ///< Whether they are heavy.
  double anchor = 0;  ///< Which part of the line lies at the given point: 0 its start, 0.5 its middle, 1 its end.
  double angle = 0;   ///< How far it is turned about that point, anticlockwise in radians.
};

/// A surface to draw on, from one thread at a time. A unit is a pixel and the origin is the lower left corner.
/// Whatever is drawn is laid over what is there, with smooth edges.
class PXContext {
 public:
  virtual ~PXContext() = default;

  /// The whole surface.
  [[nodiscard]] virtual PXRect bounds() const = 0;
  /// A snapshot of what has been drawn.
  [[nodiscard]] virtual PXImage image() const = 0;

  /// Paints the inside of a rectangle.
  virtual void fillRect(const PXRect& rect, const PXColor& color) = 0;
  /// Paints a disc.
  virtual void fillCircle(PXPoint center, double radius, const PXColor& color) = 0;
  /// Paints a straight line that ends flush with its two points.
  virtual void strokeLine(PXPoint from, PXPoint to, double width, const PXColor& color) = 0;
  /// Paints `image`, scaled to fill `rect`.
  virtual void drawImage(const PXRect& rect, const PXImage& image) = 0;
  /// Paints one line of UTF-8 text, whose capitals are centred in height on `point`.
  virtual void drawText(std::string_view text, PXPoint point, const PXTextStyle& style) = 0;
  /// How long `drawText` would make the line.
  [[nodiscard]] virtual double textWidth(std::string_view text, const PXTextStyle& style) const = 0;
};

/// A transparent bitmap, which owns its memory and whose images have the given form of alpha. Null unless components
/// have 8 bits and both sides are positive, and for more than 30,000 pixels across or 2^28 pixels in all.
[[nodiscard]] std::unique_ptr<PXContext> PXBitmapContextCreate(std::int64_t width, std::int64_t height,
                                                               std::int64_t bitsPerComponent, PXColorSpace colorSpace,
                                                               PXImageAlphaInfo alphaInfo);

/// A snapshot of what has been drawn into `context`.
[[nodiscard]] inline PXImage PXBitmapContextCreateImage(const PXContext& context) { return context.image(); }

}  // namespace quenfold
