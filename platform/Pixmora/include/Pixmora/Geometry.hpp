#pragma once

namespace quenfold {

/// A place in the plane.
struct PXPoint {
  double x = 0;  ///< Rightwards.
  double y = 0;  ///< Upwards.

  /// Compares both coordinates exactly.
  friend bool operator==(const PXPoint&, const PXPoint&) = default;
};

/// The extent of something in the plane.
struct PXSize {
  double width = 0;   ///< Along x.
  double height = 0;  ///< Along y.

  /// Compares both extents exactly.
  friend bool operator==(const PXSize&, const PXSize&) = default;
};

/// An upright rectangle: `PXRect{{x, y}, {width, height}}`.
struct PXRect {
  PXPoint origin;  ///< The corner with the least coordinates.
  PXSize size;     ///< How far it reaches from there.

  /// @name Its edges and its middle
  /// @{

  /// The least, middle and greatest coordinates on each axis.
  [[nodiscard]] constexpr double minX() const { return origin.x; }
  [[nodiscard]] constexpr double midX() const { return origin.x + size.width / 2; }
  [[nodiscard]] constexpr double maxX() const { return origin.x + size.width; }
  [[nodiscard]] constexpr double minY() const { return origin.y; }
  [[nodiscard]] constexpr double midY() const { return origin.y + size.height / 2; }
  [[nodiscard]] constexpr double maxY() const { return origin.y + size.height; }
  /// @}

  /// Compares origins and sizes exactly.
  friend bool operator==(const PXRect&, const PXRect&) = default;
};

}  // namespace quenfold
