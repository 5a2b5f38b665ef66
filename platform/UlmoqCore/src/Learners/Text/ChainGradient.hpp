#pragma once

#include <cstdint>
#include <span>

#include <Inferra/Text/Grid.hpp>

namespace quenfold::ulmoq {

/// The gradient of a linear-chain conditional random field's log loss on one sentence.
struct ChainGradient {
  inferra::Grid scores;       ///< By each token's score for each label.
  inferra::Grid transitions;  ///< By the score of each label (the column) right after each other (the row).
};

/// The gradient for the right answer `tags`, by the forward-backward algorithm.
[[nodiscard]] ChainGradient chainGradient(inferra::Grid scores, const inferra::Grid& transitions,
                                          std::span<const std::uint32_t> tags);

}  // namespace quenfold::ulmoq
