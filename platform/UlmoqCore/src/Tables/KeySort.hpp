#pragma once

#include <cstdint>
#include <span>

#include "Tables/Rows.hpp"

namespace quenfold::ulmoq {

/// The positions of `keys` in rising order of key, and of position where keys are equal.
///
/// A sample of the keys cuts them into buckets of about one size, however they are distributed. One parallel pass
/// fills the buckets, and a radix sort then finishes each within the cache of one thread.
[[nodiscard]] Rows stableOrder(std::span<const std::uint64_t> keys);

}  // namespace quenfold::ulmoq
