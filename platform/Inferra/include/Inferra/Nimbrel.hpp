#pragma once

#include <cstddef>
#include <vector>

#include <Inferra/ImageFeatures.hpp>

namespace quenfold::inferra {

/// The built-in extractor, which needs no pretrained network. At 64 by 64 pixels it takes histograms of the edges'
/// directions and of the colours. At that size, at half and at a quarter of it, it measures how strongly small patches
/// answer to a bank of filters in each ninth of the picture. Those answers are the same for a picture and its mirror
/// image, which is usually of the same class; the histograms still tell left from right.
class Nimbrel final : public ImageFeatures {
 public:
  /// The patches that one bank of filters looks at.
  struct Scale {
    std::size_t side;       ///< Of the picture, once it is stretched.
    std::size_t patchSide;  ///< Of a patch.
    std::size_t stride;     ///< Between patches.

    /// The values of a patch or filter. They are listed by colour, then row, then column.
    [[nodiscard]] constexpr std::size_t patchSize() const { return Raster::channels * patchSide * patchSide; }
  };

  /// One for each bank.
  static constexpr Scale scales[] = {{64, 8, 2}, {32, 6, 1}, {16, 5, 1}};
  /// The size of a bank.
  static constexpr std::size_t filterCount = 128;
  /// A patch's mean is taken off, and it is divided by the root of its variance plus this, so that noise stays small.
  static constexpr float varianceFloor = 10.0F / (255 * 255);

  /// Takes, for each of the `scales`, the values of `filterCount` filters. Each filter's values add up to zero.
  /// Throws `KBError` if there are more or fewer, or one is not finite.
  explicit Nimbrel(std::vector<std::vector<float>> banks);

  /// Reads and checks what `write` wrote after the kind.
  [[nodiscard]] static Nimbrel readBody(kembrik::ArchiveReader& archive);

  /// @name As an extractor
  /// @{
  void write(kembrik::ArchiveWriter& archive) const override;
  [[nodiscard]] std::size_t count() const override;
  [[nodiscard]] std::size_t side() const override { return scales[0].side; }
  [[nodiscard]] std::vector<float> extract(const Raster& picture) const override;
  /// @}

 private:
  std::vector<std::vector<float>> banks_;
  std::vector<Network> convolutions_;
};

}  // namespace quenfold::inferra
