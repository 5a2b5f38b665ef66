/*
 * Describes windows of sensor samples by rows of figures with a fixed layout, which a linear model
 * can weigh. `extractWindows` cuts a session into windows and hands each to `extract`, which first
 * writes a block of figures for each channel and then a correlation for each pair of channels. The
 * helpers pass an output pointer along: each writes its figures and returns the place after them,
 * so the order of the calls is the layout. Models are trained on that layout, so adding, dropping
 * or moving a figure makes existing weights meaningless. Channels that hardly vary get zeros
 * wherever a figure would divide by their deviation.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

#include <fmt/core.h>

#include <Inferra/Activity/WindowFeatures.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/Parallel.hpp>

namespace quenfold::inferra {
namespace {

constexpr double quantiles[] = {0.1, 0.25, 0.5, 0.75, 0.9};
/// Eight equal bands share the lowest quarter of the frequencies, where movements are; the second quarter and the upper
/// half are one band each.
constexpr std::size_t bandCount = 10;

/// Windows are described this many at a time, so that a short session stays on the caller's thread.
constexpr std::size_t windowsInBlock = 32;

std::size_t bandOf(double frequency) {
  if (frequency > 0.5) return bandCount - 1;
  if (frequency > 0.25) return bandCount - 2;
  return std::min<std::size_t>(static_cast<std::size_t>(frequency * 32), bandCount - 3);
}

/// Below this, compared with the square of the channel's typical size, a variance counts as none.
constexpr double flatness = 1e-18;

/// The discrete Fourier transform of `values`, whose size is a power of two, in place.
void transform(std::vector<std::complex<double>>& values) {
  const std::size_t size = values.size();
  // Puts the values in bit-reversed order, which the passes below need to work in place. `j` is
  // `i` with its bits reversed: for 8 values, 1 pairs with 4 and 3 with 6. Testing `i < j` swaps
  // each pair once, not back again.
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(values[i], values[j]);
  }
  // Each pass joins neighbouring transforms of half the length into one of `length`, until one
  // covers everything.
  for (std::size_t length = 2; length <= size; length <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t first = 0; first < size; first += length) {
      std::complex<double> twiddle(1);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> even = values[first + k];
        const std::complex<double> odd = values[first + k + length / 2] * twiddle;
        values[first + k] = even + odd;
        values[first + k + length / 2] = even - odd;
        twiddle *= step;
      }
    }
  }
}

/// The quantile `share` of sorted values, between the two nearest of them.
double quantile(std::span<const double> sorted, double share) {
  // For five values and a share of 0.1 the position is 0.4, which gives 0.6 of the first value and
  // 0.4 of the second. There must be at least one value, or the size minus one wraps around.
  const double position = share * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double weight = position - static_cast<double>(below);
  return sorted[below] * (1 - weight) + sorted[above] * weight;
}

// The mean and the population standard deviation of a channel in one window. `isFlat` warns that
// the deviation may be zero or mere rounding noise, so nothing may be divided by it.
struct Moments {
  double mean = 0;
  double deviation = 0;
  bool isFlat = true;
};

Moments momentsOf(std::span<const double> values) {
  const auto count = static_cast<double>(values.size());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / count;
  double squares = 0;
  double size = 0;
  for (const double value : values) {
    squares += (value - mean) * (value - mean);
    size = std::max(size, std::abs(value));
  }
  const double variance = squares / count;
  // The limit grows with the largest magnitude: for values around 1000 it is 1e-18 * 1e6 = 1e-12,
  // so a deviation of up to 1e-6 counts as flat.
  return {mean, std::sqrt(variance), variance <= flatness * std::max(size * size, 1e-300)};
}

/// Writes the figures of the spectrum of one channel, from `out` on.
float* spectralFigures(std::span<const double> values, double mean, float* out) {
  // Zeros fill the window up to a power of two, so 50 samples become 64. The minimum of 2 leaves
  // at least one bin.
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(values.size(), 2));
  std::vector<std::complex<double>> spectrum(size);
  // Without subtracting the mean, the jump from the samples to the zeros after them would spread a
  // constant offset over the bins.
  for (std::size_t i = 0; i < values.size(); ++i) spectrum[i] = values[i] - mean;
  transform(spectrum);

  const std::size_t bins = size / 2;
  std::vector<double> power(bins);
  // Bin 0 is only the offset, and the bins above half the size mirror those below, as the samples
  // are real.
  for (std::size_t k = 1; k <= bins; ++k) power[k - 1] = std::norm(spectrum[k]);
  const double total = std::accumulate(power.begin(), power.end(), 0.0);
  // The negated test also catches a NaN. The zeros take the place of the three figures and the
  // bands, so the layout holds.
  if (!(total > 0) || !std::isfinite(total)) return std::fill_n(out, 3 + bandCount, 0.0F);

  double entropy = 0;
  std::array<double, bandCount> bands{};
  for (std::size_t k = 1; k <= bins; ++k) {
    const double share = power[k - 1] / total;
    if (share > 0) entropy -= share * std::log(share);
    // The middle of the bin decides: of 32 bins, number 8 lies at 7.5 / 32 and goes to band 7,
    // number 9 at 8.5 / 32 and goes to band 8.
    bands[bandOf((static_cast<double>(k) - 0.5) / static_cast<double>(bins))] += share;
  }
  // The entropy is divided by its largest possible value, the logarithm of the number of bins, to
  // lie between 0 and 1. A single bin would make that divisor zero.
  const auto peak = static_cast<std::size_t>(std::ranges::max_element(power) - power.begin());
  *out++ = static_cast<float>(bins > 1 ? entropy / std::log(static_cast<double>(bins)) : 0);
  *out++ = static_cast<float>(static_cast<double>(peak + 1) / static_cast<double>(bins));
  *out++ = static_cast<float>(power[peak] / total);
  return std::ranges::transform(bands, out, [](double share) { return static_cast<float>(share); }).out;
}

/// Writes the lag of the strongest repetition, as a share of the window, and the correlation at that lag: the highest
/// autocorrelation after it first falls below zero.
float* repetitionFigures(std::span<const double> values, const Moments& moments, float* out) {
  const std::size_t length = values.size();
  // This is the autocorrelation at lag 0, so correlations are relative to it. It must not be zero,
  // which is why flat channels never get here.
  const double variance = moments.deviation * moments.deviation * static_cast<double>(length);
  bool hasFallen = false;
  double best = 0;
  std::size_t bestLag = 0;
  for (std::size_t lag = 1; lag <= length / 2; ++lag) {
    double sum = 0;
    for (std::size_t i = lag; i < length; ++i) sum += (values[i] - moments.mean) * (values[i - lag] - moments.mean);
    const double correlation = sum / variance;
    // Smooth signals resemble themselves at short lags, so nothing counts before the first
    // negative value. For 1, -1, 1, -1 and so on over 8 samples, lag 1 gives -7/8 and lag 2 gives
    // 6/8, which wins with a share of 2/8. Without a later positive value both figures stay 0.
    hasFallen = hasFallen || correlation < 0;
    if (hasFallen && correlation > best) {
      best = correlation;
      bestLag = lag;
    }
  }
  *out++ = static_cast<float>(static_cast<double>(bestLag) / static_cast<double>(length));
  *out++ = static_cast<float>(best);
  return out;
}

/// Writes the figures of one channel, from `out` on.
float* channelFigures(std::span<const double> values, const Moments& moments, float* out) {
  const std::size_t length = values.size();
  *out++ = static_cast<float>(moments.mean);
  *out++ = static_cast<float>(moments.deviation);

  // A copy is sorted because the later figures need the samples in order of time.
  std::vector<double> sorted(values.begin(), values.end());
  std::ranges::sort(sorted);
  *out++ = static_cast<float>(sorted.front());
  for (const double share : quantiles) *out++ = static_cast<float>(quantile(sorted, share));
  *out++ = static_cast<float>(sorted.back());

  // These become the skewness and the excess kurtosis, where subtracting 3 makes a normal
  // distribution 0.
  double third = 0;
  double fourth = 0;
  for (const double value : values) {
    const double deviation = value - moments.mean;
    third += deviation * deviation * deviation;
    fourth += deviation * deviation * deviation * deviation;
  }
  const double variance = moments.deviation * moments.deviation;
  const auto count = static_cast<double>(length);
  *out++ = static_cast<float>(moments.isFlat ? 0 : third / count / (variance * moments.deviation));
  *out++ = static_cast<float>(moments.isFlat ? 0 : fourth / count / (variance * variance) - 3);

  double steps = 0;
  double stepSquares = 0;
  double absoluteSteps = 0;
  std::size_t crossings = 0;
  for (std::size_t i = 1; i < length; ++i) {
    const double step = values[i] - values[i - 1];
    steps += step;
    stepSquares += step * step;
    absoluteSteps += std::abs(step);
    // A sample equal to the mean counts as below it, so touching the mean from below is no
    // crossing.
    if ((values[i] > moments.mean) != (values[i - 1] > moments.mean)) ++crossings;
  }
  // At least 1, so that a window of one sample does not divide by zero.
  const auto pairs = static_cast<double>(std::max<std::size_t>(length - 1, 1));
  const double meanStep = steps / pairs;
  *out++ = static_cast<float>(absoluteSteps / pairs);
  *out++ = static_cast<float>(std::sqrt(std::max(0.0, stepSquares / pairs - meanStep * meanStep)));
  *out++ = static_cast<float>(moments.isFlat ? 0 : static_cast<double>(crossings) / pairs);
  // The 5 are two figures of repetition and three of the spectrum.
  if (moments.isFlat) return std::fill_n(out, 5 + bandCount, 0.0F);
  // The inner call runs first and returns where the spectrum's figures begin.
  return spectralFigures(values, moments.mean, repetitionFigures(values, moments, out));
}

}  // namespace

std::string WindowFeatures::tooLargeEnding() {
  return fmt::format("is too large: no sample beyond {} is taken, as the features of its window would not be finite.",
                     largestSample);
}

WindowFeatures::WindowFeatures(std::size_t channelCount) : channelCount_(channelCount) {
  if (channelCount == 0) throw KBError("Windows of sensor samples need at least one channel.");
}

// Each unordered pair of channels adds one correlation, so 3 channels have 3 blocks and 3
// correlations.
std::size_t WindowFeatures::count() const {
  return channelCount_ * perChannel + channelCount_ * (channelCount_ - 1) / 2;
}

void WindowFeatures::extract(std::span<const double> samples, std::size_t length, std::span<float> features) const {
  if (length == 0 || samples.size() != length * channelCount_ || features.size() != count())
    throw KBError("A window of sensor samples does not have the size that its description expects.");
  const auto channel = [&](std::size_t c) { return samples.subspan(c * length, length); };

  std::vector<Moments> moments(channelCount_);
  float* out = features.data();
  for (std::size_t c = 0; c < channelCount_; ++c) {
    moments[c] = momentsOf(channel(c));
    out = channelFigures(channel(c), moments[c], out);
  }
  for (std::size_t first = 0; first < channelCount_; ++first) {
    for (std::size_t second = first + 1; second < channelCount_; ++second) {
      // A flat channel has no usable deviation to divide by, so its correlations are 0.
      if (moments[first].isFlat || moments[second].isFlat) {
        *out++ = 0;
        continue;
      }
      double products = 0;
      const auto a = channel(first);
      const auto b = channel(second);
      for (std::size_t i = 0; i < length; ++i) products += (a[i] - moments[first].mean) * (b[i] - moments[second].mean);
      const double correlation =
          products / static_cast<double>(length) / (moments[first].deviation * moments[second].deviation);
      *out++ = static_cast<float>(std::clamp(correlation, -1.0, 1.0));
    }
  }
}

std::vector<float> WindowFeatures::extract(std::span<const double> samples, std::size_t length) const {
  std::vector<float> features(count());
  extract(samples, length, features);
  return features;
}

std::vector<float> WindowFeatures::extractWindows(std::span<const double> samples, std::size_t length,
                                                  std::size_t windowSize) const {
  if (windowSize == 0) throw KBError("A prediction window holds at least one sample.");
  // Rounds up, so a remainder gets a shorter window of its own: 250 samples in windows of 100 make
  // 3, the last with 50. A length of zero makes none.
  const std::size_t windows = (length + windowSize - 1) / windowSize;
  std::vector<float> all(windows * count());
  // Each window writes only its own row of `all`, so the blocks can run at the same time without a
  // lock.
  kembrik::parallelBlocks(windows, windowsInBlock, [&](std::size_t first, std::size_t end) {
    for (std::size_t window = first; window < end; ++window) {
      const std::size_t begin = window * windowSize;
      const std::size_t size = std::min(windowSize, length - begin);
      std::vector<double> part(size * channelCount_);
      // Channels lie one after another in `samples`, so a window is gathered from one stretch of
      // each and packed the same way.
      for (std::size_t c = 0; c < channelCount_; ++c) std::copy_n(&samples[c * length + begin], size, &part[c * size]);
      extract(part, size, std::span(all).subspan(window * count(), count()));
    }
  });
  return all;
}

}  // namespace quenfold::inferra
