/*
 * Turns a window of sound into a fixed list of numbers, a feature print that a linear model can
 * weigh. The constructor prepares the tables: the Hann window, mel bands, cosines and Gabor
 * kernels. `extract` makes a grid of logarithmic mel bands over time and derives all the features
 * from it, except the level and the division into slices, which use the samples' energy. The order
 * in which `extract` appends features is the layout that stored weights rely on, and `count` must
 * agree with it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <numeric>

#include <kiss_fftr.h>

#include <Inferra/SoundFeatures.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

// A frame of 400 samples is filled up with zeros to 512, whose real transform has 257 bins.
constexpr std::size_t frameLength = 400, hop = 160, fftLength = 512, binCount = fftLength / 2 + 1;
// Only frames that fit wholly into the window count. There must be no more than `modulationLength`
// of them, as each takes a place in that transform's input.
constexpr std::size_t frameCount = 1 + (SoundFeatures::windowLength - frameLength) / hop;
// It must be divisible by `modulationGroups` and by `gaborStride`, and the 32 bands left by the
// stride by `gaborPoolBands`: 64 gives 4 bands a group and 4 rows a pool.
constexpr std::size_t bandCount = 64;
constexpr double lowestFrequency = 125, highestFrequency = 7500;
/// Keeps the logarithm of the quietest bands finite: 30 dB below the loudest, the bands being of power.
constexpr float relativeFloor = 1e-3F;
/// The level of a window is in decibels, and no lower than this.
constexpr double quietestLevel = -120;

constexpr std::array quantiles{0.1, 0.5, 0.9};
// The mean, the deviation and the deviation of the differences, then the quantiles: six numbers a
// band.
constexpr std::size_t statisticsOfBand = 3 + quantiles.size();
constexpr std::size_t cepstrumCount = 20;
// A transform of 128 has 65 bins, so the last edge below is 65. Bin 0 is left out, since the mean
// is taken away first.
constexpr std::size_t modulationGroups = 16, modulationBands = 8, modulationLength = 128;
/// Where the modulation bands begin and end, in bins of 100 / 128 Hz: roughly logarithmic, from 0.8 Hz to 50 Hz.
constexpr std::array<std::size_t, modulationBands + 1> modulationEdges{1, 2, 3, 5, 8, 13, 21, 34, 65};

/// Rates in cycles per frame and in cycles per band; every spectral rate goes both up and down.
constexpr std::array temporalRates{0.02, 0.04, 0.08, 0.16, 0.32};
constexpr std::array spectralRates{0.03, 0.06, 0.12, 0.25};
// Five temporal and four spectral rates, up and down, make 40 filters.
constexpr std::size_t gaborFilterCount = temporalRates.size() * spectralRates.size() * 2;
constexpr std::size_t gaborPoolBands = 8;
/// The filters answer on every second band and frame, which is enough for their statistics.
constexpr std::size_t gaborStride = 2;
constexpr std::size_t gaborBands = bandCount / gaborStride, gaborFrames = frameCount / gaborStride;
constexpr double longestTemporalSpread = 12, longestSpectralSpread = 8;

// The slices take the first coefficients of the cepstra, so this count must not exceed
// `cepstrumCount`.
constexpr std::size_t sliceCepstrumCount = 13, sliceCount = 8;

constexpr float smallestStep = 1.0F / 32768;
// This is all that a model file stores about the features, and `read` refuses any other number.
constexpr int kindOfPrint = 1;

// These two undo each other: 700 Hz is about 781 mel, and back.
double melOf(double frequency) { return 1127 * std::log1p(frequency / 700); }
double frequencyOfMel(double mel) { return 700 * std::expm1(mel / 1127); }

/// One row a frame, one column a band.
using Grid = std::vector<float>;

// It adds in double precision and needs at least one value.
float mean(std::span<const float> values) {
  return static_cast<float>(std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size()));
}

float deviation(std::span<const float> values, float center) {
  double sum = 0;
  for (const float value : values) sum += (value - center) * (value - center);
  return static_cast<float>(std::sqrt(sum / static_cast<double>(values.size())));
}

// It needs at least two values, because it works on the steps between neighbours.
float differenceDeviation(std::span<const float> values) {
  std::vector<float> differences(values.size() - 1);
  for (std::size_t index = 1; index < values.size(); ++index)
    differences[index - 1] = values[index] - values[index - 1];
  return deviation(differences, mean(differences));
}

/// An envelope of width `spread` under a wave of `rate` cycles a step, as a complex kernel. A temporal kernel is made
/// to sum to zero, so that it sees change and not level.
auto gaborKernel(double rate, double spread, bool sumsToZero) {
  // The kernel reaches two spreads to each side, where the envelope has fallen to about 0.14, and
  // has `2 * reach + 1` taps.
  const int reach = static_cast<int>(std::ceil(2 * spread));
  std::vector<std::complex<double>> taps;
  std::vector<double> envelope;
  for (int step = -reach; step <= reach; ++step) {
    envelope.push_back(std::exp(-0.5 * step * step / (spread * spread)));
    taps.push_back(envelope.back() * std::polar(1.0, 2 * std::numbers::pi * rate * step));
  }
  // Taking away the envelope times this ratio makes the sum zero and still lets the kernel fade at
  // its ends. Taking the same constant from each tap would leave a step there.
  if (sumsToZero) {
    const std::complex<double> ratio = std::accumulate(taps.begin(), taps.end(), std::complex<double>()) /
                                       std::accumulate(envelope.begin(), envelope.end(), 0.0);
    for (std::size_t tap = 0; tap < taps.size(); ++tap) taps[tap] -= envelope[tap] * ratio;
  }
  // `std::norm` is the squared length, so the kernel ends up with unit energy, and wide and narrow
  // filters answer on a like scale.
  const double norm = std::sqrt(
      std::accumulate(taps.begin(), taps.end(), 0.0, [](double sum, auto tap) { return sum + std::norm(tap); }));
  std::vector<float> real, imaginary;
  for (const auto tap : taps) {
    real.push_back(static_cast<float>(tap.real() / norm));
    imaginary.push_back(static_cast<float>(tap.imag() / norm));
  }
  return std::tuple{reach, real, imaginary};
}

/// The length of a complex number, whose parts are far too small to overflow.
float magnitude(float real, float imaginary) { return std::sqrt(real * real + imaginary * imaginary); }

// The index -3 becomes 0, and an index past the end becomes the last one, so edge values are
// repeated. `size` must not be 0.
std::size_t clamped(std::ptrdiff_t index, std::size_t size) {
  return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(size) - 1));
}

class Fft {
 public:
  // The 0 asks for the forward transform. KISS FFT needs an even length here and writes `length /
  // 2 + 1` bins.
  explicit Fft(std::size_t length) : config_(kiss_fftr_alloc(static_cast<int>(length), 0, nullptr, nullptr)) {
    if (!config_) throw KBError("There is not enough memory for a Fourier transform.");
  }
  // KISS FFT works in a buffer within the configuration, so one `Fft` must not be used by two
  // threads at once; `extract` makes its own for each call.
  void operator()(const float* input, kiss_fft_cpx* output) const { kiss_fftr(config_.get(), input, output); }

 private:
  struct Free {
    void operator()(kiss_fftr_cfg config) const { kiss_fftr_free(config); }
  };
  std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, Free> config_;
};

}  // namespace

SoundFeatures::SoundFeatures() : hann_(frameLength), cosines_(cepstrumCount * bandCount) {
  // Dividing by the length and not by one less gives the periodic form: 0 at index 0, 1 at index
  // 200, and no second zero at the end.
  for (std::size_t index = 0; index < frameLength; ++index)
    hann_[index] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * index / frameLength));

  // The 66 edges are evenly spaced in mel. Band `b` rises from edge `b` to its peak at `b + 1` and
  // falls to `b + 2`, so neighbouring triangles overlap by half.
  const double lowest = melOf(lowestFrequency), highest = melOf(highestFrequency);
  const auto edge = [&](std::size_t number) {
    return frequencyOfMel(lowest + (highest - lowest) * number / (bandCount + 1));
  };
  for (std::size_t band = 0; band < bandCount; ++band) {
    const double low = edge(band), center = edge(band + 1), high = edge(band + 2);
    std::vector<float> weights;
    // `binCount` stands for no bin found yet.
    std::size_t first = binCount;
    for (std::size_t bin = 0; bin < binCount; ++bin) {
      const double frequency = static_cast<double>(bin * sampleRate) / fftLength;
      const double weight =
          std::max(0.0, std::min((frequency - low) / (center - low), (high - frequency) / (high - center)));
      if (weight <= 0) {
        // The bins under a triangle are consecutive, so the first one without weight after them
        // ends the search.
        if (first < binCount) break;
        continue;
      }
      first = std::min(first, bin);
      weights.push_back(static_cast<float>(weight));
    }
    // A band narrower than a bin takes the nearest bin whole.
    if (weights.empty()) {
      first = static_cast<std::size_t>(std::lround(center * fftLength / sampleRate));
      weights.push_back(1);
    }
    // The first bin and the weights of a band share an index; `extract` reads the powers from that
    // bin onwards.
    firstBins_.push_back(first);
    melWeights_.push_back(std::move(weights));
  }

  for (std::size_t coefficient = 0; coefficient < cepstrumCount; ++coefficient) {
    // The factors, 0.125 for coefficient 0 and about 0.177 for the others, give each row of
    // cosines unit length.
    const double scale = std::sqrt((coefficient == 0 ? 1.0 : 2.0) / bandCount);
    for (std::size_t band = 0; band < bandCount; ++band)
      cosines_[coefficient * bandCount + band] =
          static_cast<float>(scale * std::cos(std::numbers::pi * coefficient * (band + 0.5) / bandCount));
  }

  // The spread is half a cycle, but limited: the rate 0.02 would give 25 and gets 12, which makes
  // a reach of 24 and 49 taps, while 0.32 gives 1.5625 and a reach of 4.
  for (const double rate : temporalRates) {
    auto [reach, real, imaginary] = gaborKernel(rate, std::min(longestTemporalSpread, 0.5 / rate), true);
    temporal_.push_back({reach, std::move(real), std::move(imaginary)});
  }
  // Spectral kernels keep their sum, so they also answer to the level across the bands.
  for (const double rate : spectralRates) {
    auto [reach, real, imaginary] = gaborKernel(rate, std::min(longestSpectralSpread, 0.5 / rate), false);
    spectral_.push_back({reach, std::move(real), std::move(imaginary)});
  }
}

SoundFeatures SoundFeatures::read(kembrik::ArchiveReader& archive) {
  archive.require(archive.read<std::int32_t>() == kindOfPrint, "it asks for a kind of sound feature that is unknown");
  // The tables depend on constants alone, so the default constructor rebuilds them.
  return {};
}

void SoundFeatures::write(kembrik::ArchiveWriter& archive) const { archive.write<std::int32_t>(kindOfPrint); }

// The terms stand in the order in which `extract` appends them: 384 for the bands, 1 for the
// level, 60 for the cepstra, 128 for the modulation, 960 for the Gabor filters and 104 for the
// slices, 1637 in all.
std::size_t SoundFeatures::count() {
  return bandCount * statisticsOfBand + 1 + cepstrumCount * 3 + modulationGroups * modulationBands +
         gaborFilterCount * gaborPoolBands * 3 + sliceCepstrumCount * sliceCount;
}

// A sample of exactly `smallestStep` still counts as silence, and so does a window without
// samples.
bool SoundFeatures::isSilent(std::span<const float> window) {
  return std::ranges::all_of(window, [](float sample) { return std::abs(sample) <= smallestStep; });
}

std::vector<float> SoundFeatures::extract(std::span<const float> window) const {
  if (window.size() != windowLength)
    throw KBError("A window of sound has " + std::to_string(windowLength) + " samples, not " +
                  std::to_string(window.size()) + ".");
  if (!std::ranges::all_of(window, [](float sample) { return std::isfinite(sample); }))
    throw KBError("A window of sound holds a sample that is not a finite number.");
  if (isSilent(window)) throw KBError("A window of digital silence has no feature print.");

  std::vector<float> features;
  features.reserve(count());

  // The mel bands of each frame, from the power of its spectrum, and the energy of its samples.
  const Fft fft(fftLength);
  // The places from `frameLength` on keep these zeros, as the loop below writes only the first
  // 400.
  std::array<float, fftLength> frame{};
  std::array<kiss_fft_cpx, binCount> spectrum{};
  std::array<float, binCount> powers{};
  Grid mel(frameCount * bandCount);
  std::vector<double> energies(frameCount);
  for (std::size_t time = 0; time < frameCount; ++time) {
    for (std::size_t index = 0; index < frameLength; ++index) {
      frame[index] = window[time * hop + index] * hann_[index];
      // The energy is that of the samples after the Hann window, and it later decides how time is
      // cut into slices.
      energies[time] += static_cast<double>(frame[index]) * frame[index];
    }
    fft(frame.data(), spectrum.data());
    for (std::size_t bin = 0; bin < binCount; ++bin)
      powers[bin] = spectrum[bin].r * spectrum[bin].r + spectrum[bin].i * spectrum[bin].i;
    for (std::size_t band = 0; band < bandCount; ++band) {
      float sum = 0;
      for (std::size_t tap = 0; tap < melWeights_[band].size(); ++tap)
        sum += melWeights_[band][tap] * powers[firstBins_[band] + tap];
      mel[time * bandCount + band] = sum;
    }
  }
  // It can be 0 although the window is not silent: the one loud sample may be the first, where the
  // Hann window is 0, or lie behind the last frame.
  const float loudest = *std::ranges::max_element(mel);
  Grid logMel(mel.size());
  // Dividing by the loudest cell takes the volume out. The loudest cell becomes about 0 and an
  // empty one log(0.001), about -6.9.
  for (std::size_t cell = 0; cell < mel.size(); ++cell)
    logMel[cell] = std::log((loudest > 0 ? mel[cell] / loudest : 0) + relativeFloor);

  // Each band over time.
  std::vector<float> series(frameCount);
  for (std::size_t band = 0; band < bandCount; ++band) {
    for (std::size_t time = 0; time < frameCount; ++time) series[time] = logMel[time * bandCount + band];
    const float center = mean(series);
    features.push_back(center);
    features.push_back(deviation(series, center));
    features.push_back(differenceDeviation(series));
    std::vector<float> sorted = series;
    std::ranges::sort(sorted);
    for (const double share : quantiles) {
      // The quantile is interpolated between two sorted values. With 98 frames, the share 0.1
      // gives place 9.7, which is 30% of value 9 and 70% of value 10.
      const double place = share * (frameCount - 1);
      const auto below = static_cast<std::size_t>(place);
      const auto above = std::min(below + 1, frameCount - 1);
      features.push_back(static_cast<float>(sorted[below] + (place - below) * (sorted[above] - sorted[below])));
    }
  }

  // The level, which the relative scale leaves out.
  double energy = 0;
  // This uses the samples before the Hann window, unlike `energies`. A mean square of 0.01 gives
  // -20 dB.
  for (const float sample : window) energy += static_cast<double>(sample) * sample;
  features.push_back(static_cast<float>(std::max(quietestLevel, 10 * std::log10(energy / windowLength))));

  // Cepstra of each frame, and their statistics over time.
  Grid cepstra(frameCount * cepstrumCount);
  // The whole grid of cepstra is kept, because the slices at the end average it again over other
  // frames.
  for (std::size_t time = 0; time < frameCount; ++time)
    for (std::size_t coefficient = 0; coefficient < cepstrumCount; ++coefficient) {
      float sum = 0;
      for (std::size_t band = 0; band < bandCount; ++band)
        sum += cosines_[coefficient * bandCount + band] * logMel[time * bandCount + band];
      cepstra[time * cepstrumCount + coefficient] = sum;
    }
  for (std::size_t coefficient = 0; coefficient < cepstrumCount; ++coefficient) {
    for (std::size_t time = 0; time < frameCount; ++time) series[time] = cepstra[time * cepstrumCount + coefficient];
    const float center = mean(series);
    features.push_back(center);
    features.push_back(deviation(series, center));
    features.push_back(differenceDeviation(series));
  }

  // How fast groups of bands rise and fall.
  const Fft modulationFft(modulationLength);
  const std::size_t bandsOfGroup = bandCount / modulationGroups;
  std::array<float, modulationLength> padded{};
  std::array<kiss_fft_cpx, modulationLength / 2 + 1> modulation{};
  for (std::size_t group = 0; group < modulationGroups; ++group) {
    for (std::size_t time = 0; time < frameCount; ++time) {
      // The bands of one frame lie side by side in the grid, so a group can be viewed as a span
      // without copying.
      series[time] = mean(std::span<const float>(&logMel[time * bandCount + group * bandsOfGroup], bandsOfGroup));
    }
    const float center = mean(series);
    padded.fill(0);
    // The mean goes first, so that the level does not leak into the slow bands. The index
    // stretches the 400 values of the Hann window over the frames, and stays below `frameLength`.
    for (std::size_t time = 0; time < frameCount; ++time)
      padded[time] = (series[time] - center) * hann_[time * frameLength / frameCount];
    modulationFft(padded.data(), modulation.data());
    for (std::size_t band = 0; band < modulationBands; ++band) {
      double sum = 0;
      for (std::size_t bin = modulationEdges[band]; bin < modulationEdges[band + 1]; ++bin)
        sum += magnitude(modulation[bin].r, modulation[bin].i);
      // The mean magnitude of the bins is used, so wide bands do not count for more. The 1e-4
      // keeps a group that does not change finite, at about -9.2.
      features.push_back(static_cast<float>(
          std::log(sum / static_cast<double>(modulationEdges[band + 1] - modulationEdges[band]) / frameCount + 1e-4)));
    }
  }

  // Spectro-temporal Gabor filters: each temporal kernel over every band, then each spectral kernel up and down. Edges
  // are extended by their own values, and the sums run over contiguous memory.
  const int longestReach = std::ranges::max(temporal_, {}, &Kernel::reach).reach;
  // The longest kernel reaches 24 frames, so there is room for 24 repeated values at each end, and
  // the inner loop needs no checks of its bounds.
  std::vector<float> extended(frameCount + 2 * static_cast<std::size_t>(longestReach));
  // These hold one row a band and one column a frame, the other way round from `Grid`, so that the
  // sums over frames run along a row.
  std::vector<float> real(bandCount * gaborFrames), imaginary(bandCount * gaborFrames);
  std::vector<float> up(gaborBands * gaborFrames), down(gaborBands * gaborFrames);
  std::array<float, gaborFrames> a{}, b{}, c{}, d{};
  for (const Kernel& temporal : temporal_) {
    for (std::size_t band = 0; band < bandCount; ++band) {
      for (std::size_t index = 0; index < extended.size(); ++index)
        extended[index] =
            logMel[clamped(static_cast<std::ptrdiff_t>(index) - longestReach, frameCount) * bandCount + band];
      const std::size_t taps = temporal.real.size();
      // `first[temporal.reach]` is the frame `out * gaborStride`. With a reach of 4 and `out` 0,
      // the kernel starts at frame -4, which holds the value of frame 0.
      for (std::size_t out = 0; out < gaborFrames; ++out) {
        // The kernel's taps run backwards in time, as a convolution's do.
        const float* first = &extended[out * gaborStride + static_cast<std::size_t>(longestReach - temporal.reach)];
        float sumReal = 0, sumImaginary = 0;
        for (std::size_t tap = 0; tap < taps; ++tap) {
          sumReal += temporal.real[taps - 1 - tap] * first[tap];
          sumImaginary += temporal.imaginary[taps - 1 - tap] * first[tap];
        }
        real[band * gaborFrames + out] = sumReal;
        imaginary[band * gaborFrames + out] = sumImaginary;
      }
    }
    // The temporal answer is computed once and shared by the four spectral kernels.
    for (const Kernel& spectral : spectral_) {
      for (std::size_t outBand = 0; outBand < gaborBands; ++outBand) {
        a.fill(0), b.fill(0), c.fill(0), d.fill(0);
        const auto band = static_cast<std::ptrdiff_t>(outBand * gaborStride);
        for (int tap = -spectral.reach; tap <= spectral.reach; ++tap) {
          // Bands beyond the lowest or highest are replaced by that edge band.
          const std::size_t row = clamped(band - tap, bandCount) * gaborFrames;
          const float gr = spectral.real[tap + spectral.reach], gi = spectral.imaginary[tap + spectral.reach];
          // `__restrict` promises that the rows do not overlap what the loop writes, so the
          // compiler may work on several frames at once.
          const float* __restrict realRow = &real[row];
          const float* __restrict imaginaryRow = &imaginary[row];
          for (std::size_t out = 0; out < gaborFrames; ++out) {
            a[out] += gr * realRow[out];
            b[out] += gi * imaginaryRow[out];
            c[out] += gr * imaginaryRow[out];
            d[out] += gi * realRow[out];
          }
        }
        // The four sums are the parts of a complex product. `a - b` and `c + d` belong to the
        // spectral kernel itself, `a + b` and `c - d` to its conjugate, whose wave runs the other
        // way, so one pass serves both directions.
        for (std::size_t out = 0; out < gaborFrames; ++out) {
          up[outBand * gaborFrames + out] = magnitude(a[out] - b[out], c[out] + d[out]);
          down[outBand * gaborFrames + out] = magnitude(a[out] + b[out], c[out] - d[out]);
        }
      }
      // All the pools of `up` come before those of `down`, a part of the layout. A pool is four
      // neighbouring rows, one unbroken stretch of memory.
      for (const std::vector<float>* magnitudes : {&up, &down}) {
        const std::size_t bandsOfPool = gaborBands / gaborPoolBands;
        for (std::size_t pool = 0; pool < gaborPoolBands; ++pool) {
          const std::span<const float> cells(magnitudes->data() + pool * bandsOfPool * gaborFrames,
                                             bandsOfPool * gaborFrames);
          const float center = mean(cells);
          features.push_back(center);
          features.push_back(*std::ranges::max_element(cells));
          features.push_back(deviation(cells, center));
        }
      }
    }
  }

  // Cepstra in slices of equal energy, that of the frames' samples: where in time the sound's energy lies.
  const double total = std::accumulate(energies.begin(), energies.end(), 0.0);
  std::array<std::vector<std::size_t>, sliceCount> framesOfSlice;
  std::array<std::size_t, sliceCount> centralFrames{};
  double before = 0;
  for (std::size_t time = 0; time < frameCount; ++time) {
    const double after = before + energies[time];
    // A frame belongs to the slice that holds the middle of its energy. With 3 before it, 5 after
    // it and a total of 16, the middle is 0.25, which is slice 2 of 8. Without any energy, time is
    // divided evenly.
    const double middle = total > 0 ? (before + after) / 2 / total : (time + 0.5) / frameCount;
    // The minimum keeps a middle that comes to 1 out of a ninth slice.
    framesOfSlice[std::min(sliceCount - 1, static_cast<std::size_t>(middle * sliceCount))].push_back(time);
    // Notes the frame in which the middle of each slice falls. One very loud frame can span
    // several slices but is assigned to just one of them; the others fall back on this note.
    for (std::size_t slice = 0; slice < sliceCount; ++slice) {
      const double share = (slice + 0.5) / sliceCount * total;
      if (before <= share && share < after) centralFrames[slice] = time;
    }
    before = after;
  }
  for (std::size_t slice = 0; slice < sliceCount; ++slice) {
    std::vector<std::size_t>& frames = framesOfSlice[slice];
    // An empty slice borrows that frame, which also keeps the division below from being by zero.
    if (frames.empty()) frames.push_back(centralFrames[slice]);
    for (std::size_t coefficient = 0; coefficient < sliceCepstrumCount; ++coefficient) {
      double sum = 0;
      for (const std::size_t time : frames) sum += cepstra[time * cepstrumCount + coefficient];
      features.push_back(static_cast<float>(sum / static_cast<double>(frames.size())));
    }
  }

  // Finite samples can still be so large that their powers overflow a float, and that shows up
  // here.
  if (!std::ranges::all_of(features, [](float feature) { return std::isfinite(feature); }))
    throw KBError("A window of sound gives features that are not finite.");
  return features;
}

}  // namespace quenfold::inferra
