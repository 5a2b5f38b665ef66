/*
 * Finds the sequence of labels with the highest total of token scores and transitions. bestPath()
 * runs forward, adding to each token's row the best way into each label, then backward from the
 * last token, picking the label that leads best to the one already chosen. No back pointers are
 * kept, since the forward rows are enough to find each step again.
 */
#include <algorithm>
#include <limits>
#include <utility>

#include <Inferra/Text/TagChain.hpp>

#include "Text/Numbers.hpp"

namespace quenfold::inferra {
namespace {

/// Adds to each label's score that of the best way into it, measured from the best of `previous`.
void addBestEntries(std::span<float> scores, std::span<const float> previous, const Grid& transitions) {
  // Subtracting the highest score shifts all labels alike, so it leaves the best path unchanged
  // while keeping the sums from growing with the length of the text.
  const float highest = std::ranges::max(previous);
  std::vector<float> best(scores.size(), std::numeric_limits<float>::lowest());
  for (std::size_t from = 0; from < previous.size(); ++from) {
    const float behind = previous[from] - highest;
    const std::span<const float> steps = transitions[from];
    for (std::size_t to = 0; to < best.size(); ++to) best[to] = std::max(best[to], behind + steps[to]);
  }
  addScaled(scores, best);
}

}  // namespace

std::vector<std::uint32_t> TagChain::bestPath(const Tokenizer& tokenizer, Tokens tokens) const {
  Grid scores = weights.sumsOf(features.rowsOf(tokenFeatures(tokenizer, tokens)));
  // This must run from left to right, as each row builds on the finished row before it.
  for (std::size_t token = 1; token < tokens.size(); ++token) {
    addBestEntries(scores[token], scores[token - 1], transitions);
  }

  std::vector<std::uint32_t> path(tokens.size());
  for (std::size_t token = tokens.size(); token-- > 0;) {
    const std::span<float> row = scores[token];
    if (token + 1 < tokens.size()) {
      // With forward scores of 2 and 1, and transitions of 0 and 3 into the next label, the sums
      // are 2 and 4, so the second label is chosen. The row can be overwritten because no later
      // step reads it.
      for (std::size_t label = 0; label < row.size(); ++label) row[label] += transitions[label][path[token + 1]];
    }
    // On a tie the label with the lowest number wins.
    path[token] = static_cast<std::uint32_t>(std::ranges::max_element(row) - row.begin());
  }
  return path;
}

void TagChain::write(kembrik::ArchiveWriter& writer) const {
  features.write(writer);
  weights.write(writer);
  writer.writeArray(transitions.cells());
}

TagChain TagChain::read(kembrik::ArchiveReader& reader, std::size_t labels) {
  FeatureIndex features = FeatureIndex::read(reader);
  SparseWeights weights = SparseWeights::read(reader, features.size(), labels);
  return {std::move(features), std::move(weights), Grid(readWeights(reader, labels * labels), labels)};
}

}  // namespace quenfold::inferra
