#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// The feature print of a window of sound: a fixed number of features that describe its timbre, its spectral shape,
/// how it changes over time, and its level. It holds no learned values, so any two extractors agree.
///
/// A window holds `windowLength` samples of mono sound at `sampleRate` frames a second: 975 ms. It is seen as 64 mel
/// bands in 96 frames of 25 ms, every 10 ms, on a log scale relative to the window's loudest band. From those come
/// each band's statistics, cepstral statistics, a modulation spectrum, the responses of spectro-temporal Gabor filters,
/// and cepstra in slices of equal energy.
///
/// Immutable: any number of threads can use one at once.
class SoundFeatures {
 public:
  /// Frames a second of the sound that windows are taken from.
  static constexpr std::size_t sampleRate = 16000;
  /// The samples of one window.
  static constexpr std::size_t windowLength = 15600;

  /// The one extractor there is.
  SoundFeatures();

  /// Reads what `write` wrote, and fails for a kind of feature print that this version does not know.
  [[nodiscard]] static SoundFeatures read(kembrik::ArchiveReader& archive);
  /// Appends the kind of feature print.
  void write(kembrik::ArchiveWriter& archive) const;

  /// How many features a window has.
  [[nodiscard]] static std::size_t count();

  /// Whether a window is digital silence, as padding is: no sample stands out from zero by more than the smallest step
  /// of 16-bit sound. Such a window has no feature print.
  [[nodiscard]] static bool isSilent(std::span<const float> window);

  /// The features of a window of `windowLength` samples, which are finite. Throws `KBError` for a window of another
  /// length, one that is silent, or samples that are not finite.
  [[nodiscard]] std::vector<float> extract(std::span<const float> window) const;

 private:
  struct Kernel {
    int reach;                ///< Taps from -reach to +reach.
    std::vector<float> real;  ///< 2 × reach + 1 taps.
    std::vector<float> imaginary;
  };

  std::vector<float> hann_;
  /// For each band, its first FFT bin and the weights of its bins from there.
  std::vector<std::size_t> firstBins_;
  std::vector<std::vector<float>> melWeights_;
  /// Orthonormal DCT-II, row by coefficient.
  std::vector<float> cosines_;
  std::vector<Kernel> temporal_;
  std::vector<Kernel> spectral_;
};

}  // namespace quenfold::inferra
