#pragma once

#include <cstdint>
#include <initializer_list>

namespace quenfold {

/// `VxImageClassifier::ImageAugmentationOptions`: a set of ways to make altered copies of the training images.
///
/// Of those chosen, in the order crop, rotation, blur, exposure, noise, flip, the first three make four copies of each
/// image (a flip makes three) and the others one. Time and memory grow with the number of copies.
class _ImageAugmentationOptions {
 public:
  static const _ImageAugmentationOptions blur;      ///< Less sharp.
  static const _ImageAugmentationOptions flip;      ///< Mirrored from left to right, from top to bottom, and both.
  static const _ImageAugmentationOptions exposure;  ///< Brighter and darker.
  static const _ImageAugmentationOptions noise;     ///< Grainy.
  static const _ImageAugmentationOptions rotation;  ///< Turned a little.
  static const _ImageAugmentationOptions crop;      ///< A part of the image.

  /// The empty set.
  constexpr _ImageAugmentationOptions() = default;
  /// The set with these bits. Those of no member are kept, and have no effect.
  explicit constexpr _ImageAugmentationOptions(std::int64_t rawValue) : rawValue_(rawValue) {}
  /// The union of `members`.
  constexpr _ImageAugmentationOptions(std::initializer_list<_ImageAugmentationOptions> members) {
    for (const _ImageAugmentationOptions member : members) insert(member);
  }

  /// One bit for each member.
  [[nodiscard]] constexpr std::int64_t rawValue() const { return rawValue_; }

  /// @name The algebra of sets
  /// @{

  /// Tests and operations of sets: `|` is the union, `&` the intersection, `^` the symmetric difference and `-` the
  /// difference.
  [[nodiscard]] constexpr bool isEmpty() const { return rawValue_ == 0; }
  [[nodiscard]] constexpr bool contains(_ImageAugmentationOptions other) const { return (other - *this).isEmpty(); }
  constexpr void insert(_ImageAugmentationOptions other) { *this = *this | other; }
  constexpr void remove(_ImageAugmentationOptions other) { *this = *this - other; }
  constexpr _ImageAugmentationOptions operator|(_ImageAugmentationOptions other) const {
    return _ImageAugmentationOptions(rawValue_ | other.rawValue_);
  }
  constexpr _ImageAugmentationOptions operator&(_ImageAugmentationOptions other) const {
    return _ImageAugmentationOptions(rawValue_ & other.rawValue_);
  }
  constexpr _ImageAugmentationOptions operator^(_ImageAugmentationOptions other) const {
    return _ImageAugmentationOptions(rawValue_ ^ other.rawValue_);
  }
  constexpr _ImageAugmentationOptions operator-(_ImageAugmentationOptions other) const {
    return _ImageAugmentationOptions(rawValue_ & ~other.rawValue_);
  }
  constexpr bool operator==(const _ImageAugmentationOptions&) const = default;
  /// @}

 private:
  std::int64_t rawValue_ = 0;
};

inline constexpr _ImageAugmentationOptions _ImageAugmentationOptions::blur(1);
inline constexpr _ImageAugmentationOptions _ImageAugmentationOptions::flip(2);
inline constexpr _ImageAugmentationOptions _ImageAugmentationOptions::exposure(4);
inline constexpr _ImageAugmentationOptions _ImageAugmentationOptions::noise(8);
inline constexpr _ImageAugmentationOptions _ImageAugmentationOptions::rotation(16);
inline constexpr _ImageAugmentationOptions _ImageAugmentationOptions::crop(32);

}  // namespace quenfold
