#pragma once

#include <vector>

#include <Inferra/Text/SparseWeights.hpp>
#include <Inferra/Text/TextFeatures.hpp>

namespace quenfold::inferra {

/// The forward pass of `CueChainScorer`, for every label at once.
///
/// `cues` comes in with each token's score for being a cue to each label, and goes out with the probability that it is
/// one, given the tokens up to it. The logarithm of each label's partition function is added to `scores`.
void filterCues(Grid& cues, std::span<const float> cohesions, std::span<float> scores);

/// For each label, the factor by which it favours two cues in a row in a text of that many tokens.
[[nodiscard]] std::vector<float> cohesionFactors(std::span<const float> cohesions, std::size_t tokens);

/// A linear-chain conditional random field with hidden states, which labels a whole text.
///
/// Under each label, every token is either a cue to that label or background. A cue scores by the word tagger's
/// features, two cues in a row score the label's cohesion on top, and the label's probability sums over all markings.
/// Both scores are scaled by the text's `poolingFactor`, so that long texts do not drown out short ones.
struct CueChainScorer {
  FeatureIndex features;          ///< The known `tokenFeatures`.
  SparseWeights weights;          ///< A row for each of them.
  std::vector<float> cohesions;   ///< For each label, the score of two cues in a row.
  std::vector<float> intercepts;  ///< For each label, the score of the empty text.

  /// Adds each label's score to `scores`.
  void score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const;
  /// Appends the scorer to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, and checks that it scores that many labels.
  [[nodiscard]] static CueChainScorer read(kembrik::ArchiveReader& reader, std::size_t labels);
};

}  // namespace quenfold::inferra
