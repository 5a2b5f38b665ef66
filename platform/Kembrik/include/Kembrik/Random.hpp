#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <ranges>
#include <utility>

namespace quenfold::kembrik {

/// Spreads the bits of `value` over the whole word, one to one.
[[nodiscard]] constexpr std::uint64_t mixed(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9;
  value = (value ^ (value >> 27)) * 0x94d049bb133111eb;
  return value ^ (value >> 31);
}

/// A seeded generator (SplitMix64) whose draws, unlike those of the standard distributions, are the same with every
/// standard library. It is cheap to make, so parallel work takes one stream for each item.
class Random {
 public:
  /// The stream numbered `stream` of `seed`.
  explicit constexpr Random(std::uint64_t seed, std::uint64_t stream = 0) : state_(mixed(mixed(seed) + stream)) {}

  /// 64 random bits.
  constexpr std::uint64_t next() { return mixed(state_ += 0x9e3779b97f4a7c15); }

  /// A whole number from 0 up to, but not including, `bound`, which must be positive.
  constexpr std::uint64_t below(std::uint64_t bound) {
    __extension__ using Wide = unsigned __int128;
    return static_cast<std::uint64_t>((static_cast<Wide>(next()) * bound) >> 64);
  }

  /// A number from `low` up to, but not including, `high`.
  constexpr double uniform(double low = 0, double high = 1) {
    return low + (high - low) * (static_cast<double>(next() >> 11) * 0x1p-53);
  }

  /// A number from the standard normal distribution.
  double normal() {
    const double radius = std::sqrt(-2 * std::log(1 - uniform()));
    return radius * std::cos(2 * std::numbers::pi * uniform());
  }

  /// Puts `items` in a random order.
  template <std::ranges::random_access_range Items>
  void shuffle(Items&& items) {
    for (auto left = std::ranges::size(items); left > 1; --left) std::ranges::swap(items[left - 1], items[below(left)]);
  }

 private:
  std::uint64_t state_;
};

}  // namespace quenfold::kembrik
