/*
 * Holds the arithmetic that the scorers share: scaled addition, dot products, a pooling factor and
 * exponential normalization. Loops are laid out so that vector instructions can be used without
 * changing a result.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include <Inferra/Text/Grid.hpp>

namespace quenfold::inferra {

// Neither version of a function fuses or reorders operations, so every processor gives the same result.

[[gnu::target_clones("avx2", "default")]] void addScaled(std::span<float> sum, std::span<const float> addend,
                                                         float factor) {
  // The two spans must not overlap, and the addend must be at least as long as the sum.
  float* __restrict to = sum.data();
  const float* __restrict from = addend.data();
  for (std::size_t index = 0; index < sum.size(); ++index) to[index] += factor * from[index];
}

[[gnu::target_clones("avx2", "default")]] double dotProduct(std::span<const float> left, std::span<const float> right) {
  // Fixed lanes set the order of the additions whatever the width of the registers. Of 11
  // products, 8 go to separate lanes and the last 3 all to the first lane.
  constexpr std::size_t lanes = 8;
  std::array<double, lanes> sums{};
  std::size_t index = 0;
  for (; index + lanes <= left.size(); index += lanes) {
#pragma GCC unroll 8
    for (std::size_t lane = 0; lane < lanes; ++lane) sums[lane] += double{left[index + lane]} * right[index + lane];
  }
  for (; index < left.size(); ++index) sums[0] += double{left[index]} * right[index];
  return std::accumulate(sums.begin(), sums.end(), 0.0);
}

// One over the square root of the count: four items give 0.5, and none gives 1.
float poolingFactor(std::size_t count) { return 1 / std::sqrt(static_cast<float>(std::max<std::size_t>(count, 1))); }

void normalizeExponentially(std::span<float> scores) {
  constexpr float lowestExponent = -30;  // keeps subnormal numbers, which are slow, out of all that follows
  // Scores must not be empty, as the maximum of nothing is undefined. The highest score becomes
  // exp(0) = 1, so the total is at least 1 and the division is sound.
  const float highest = std::ranges::max(scores);
  float total = 0;
  for (float& score : scores) total += score = std::exp(std::max(score - highest, lowestExponent));
  for (float& score : scores) score /= total;
}

}  // namespace quenfold::inferra
