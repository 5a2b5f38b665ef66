#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quenfold {

/// A source of uniformly distributed 64-bit numbers, which advances with each call of `next`.
template <class T>
concept RandomNumberGenerator = requires(T& generator) {
  { generator.next() } -> std::same_as<std::uint64_t>;
};

/// The generator behind the stratified splits, which gives the same numbers for a seed on every machine.
/// Its seeding and its twist are its own: `std::mt19937_64` gives other numbers, and so other splits.
class MersenneTwisterGenerator {
 public:
  /// Starts the sequence of `seed`.
  explicit MersenneTwisterGenerator(std::uint64_t seed);

  /// The next number of the sequence.
  std::uint64_t next();

 private:
  static constexpr std::size_t stateSize = 624;

  void twist();

  std::array<std::uint64_t, stateSize> state_;
  std::size_t index_ = 0;
};

/// The library's own random numbers.
struct _RandomUtilities {
  /// A `RandomNumberGenerator` whose copies share one sequence: a draw through any of them advances them all.
  class SeededRandomNumberGenerator {
   public:
    /// Starts the sequence of `seed`.
    explicit SeededRandomNumberGenerator(std::uint64_t seed = 5489);
    /// Starts the sequence of `seed`. Throws `QuenfoldError::generic` if it is negative.
    template <std::signed_integral Seed>
    explicit SeededRandomNumberGenerator(Seed seed) : SeededRandomNumberGenerator(checkedSeed(seed)) {}

    /// The next number of the sequence.
    std::uint64_t next() { return generator->next(); }

    /// The twister that the copies share.
    std::shared_ptr<MersenneTwisterGenerator> generator;

   private:
    static std::uint64_t checkedSeed(std::int64_t seed);
  };
};

/// A seed that changes with time: the whole milliseconds since 1970 began.
[[nodiscard]] std::int64_t timestampSeed();

}  // namespace quenfold
