/*
 * Produces repeatable 64-bit random numbers with a Mersenne Twister, and a clock-based seed for
 * callers who want none of their own. The seed fills the state words, `next` hands them out one by
 * one after tempering, and `twist` renews the whole block once it is spent. Equal seeds give equal
 * sequences, so any change to the arithmetic changes seeded results.
 */
#include <chrono>

#include <quenfold/DataTables/_RandomUtilities.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {
namespace {

constexpr std::uint64_t seedingMultiplier = 0x5851F42D4C957F2D;
constexpr std::uint64_t twistWord = 0xB5026F5AA96619E9;
constexpr std::uint64_t upperHalf = 0xFFFFFFFF00000000;
constexpr std::size_t middleOffset = 156;

std::uint64_t tempered(std::uint64_t word) {
  word ^= (word >> 29) & 0x5555555555555555;
  word ^= (word << 17) & 0x71D67FFFEDA60000;
  word ^= (word << 37) & 0xFFF7EEE000000000;
  return word ^ (word >> 43);
}

}  // namespace

MersenneTwisterGenerator::MersenneTwisterGenerator(std::uint64_t seed) {
  state_[0] = seed;
  // Each word depends on the one before it, and the unsigned product wraps modulo 2^64 by design.
  for (std::size_t i = 1; i < stateSize; ++i)
    state_[i] = seedingMultiplier * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
}

std::uint64_t MersenneTwisterGenerator::next() {
  if (index_ == stateSize) twist();
  return tempered(state_[index_++]);
}

void MersenneTwisterGenerator::twist() {
  // Works in place, so later steps read words that earlier steps have already renewed; the last
  // one joins with the new `state_[0]`.
  for (std::size_t i = 0; i < stateSize; ++i) {
    // A remainder where other twisters mask. Seeded splits depend on it.
    const std::uint64_t joined = (state_[i] & upperHalf) | (state_[(i + 1) % stateSize] % stateSize);
    state_[i] = state_[(i + middleOffset) % stateSize] ^ (joined >> 1) ^ (joined % 2 == 1 ? twistWord : 0);
  }
  index_ = 0;
}

_RandomUtilities::SeededRandomNumberGenerator::SeededRandomNumberGenerator(std::uint64_t seed)
    : generator(std::make_shared<MersenneTwisterGenerator>(seed)) {}

std::uint64_t _RandomUtilities::SeededRandomNumberGenerator::checkedSeed(std::int64_t seed) {
  return nonNegative(seed, "seed");
}

std::int64_t timestampSeed() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quenfold
