/*
 * Scores each label by a recurrence over the tokens: a label carries a value between 0 and 1 from
 * token to token, and the logarithms of one plus its odds add up to its score. score() builds a
 * grid of cues with a row per token, adds the intercepts and passes both to filterCues(), which
 * overwrites the cues with the carried values.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include <Inferra/Text/CueChainScorer.hpp>

#include "Text/Numbers.hpp"

namespace quenfold::inferra {
namespace {

/// An exponential whose argument is held within bounds, so that a product of two cannot overflow.
float boundedExp(float score) {
  constexpr float bound = 30;
  return std::exp(std::clamp(score, -bound, bound));
}

}  // namespace

std::vector<float> cohesionFactors(std::span<const float> cohesions, std::size_t tokens) {
  const float scale = poolingFactor(tokens);
  std::vector<float> factors(cohesions.size());
  std::ranges::transform(cohesions, factors.begin(), [&](float cohesion) { return boundedExp(scale * cohesion); });
  return factors;
}

void filterCues(Grid& cues, std::span<const float> cohesions, std::span<float> scores) {
  constexpr double largestProduct = 1e200;
  const float scale = poolingFactor(cues.size());
  const std::vector<float> factors = cohesionFactors(cohesions, cues.size());
  std::vector<float> previous(factors.size());
  std::vector<double> products(factors.size(), 1);  // saves taking a logarithm at every token

  for (std::size_t token = 0; token < cues.size(); ++token) {
    const std::span<float> cue = cues[token];
    for (std::size_t label = 0; label < cue.size(); ++label) {
      // The carried value blends 1 with the label's factor. With 0.5 carried, a factor of 3 and a
      // cue worth 1.5, the odds are 1.5 * (0.5 + 1.5) = 3, the new value is 0.75 and the product
      // grows fourfold.
      const float odds = boundedExp(scale * cue[label]) * (1 - previous[label] + previous[label] * factors[label]);
      previous[label] = cue[label] = odds / (1 + odds);
      products[label] *= 1.0 + odds;
      // One token multiplies a product by about 1e26 at most, so taking the logarithm past 1e200
      // comes well before a double overflows.
      if (products[label] > largestProduct) scores[label] += std::log(std::exchange(products[label], 1));
    }
  }
  for (std::size_t label = 0; label < scores.size(); ++label) scores[label] += std::log(products[label]);
}

void CueChainScorer::score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const {
  Grid cues = weights.sumsOf(features.rowsOf(tokenFeatures(tokenizer, tokens)));
  addScaled(scores, intercepts);
  filterCues(cues, cohesions, scores);
}

void CueChainScorer::write(kembrik::ArchiveWriter& writer) const {
  features.write(writer);
  weights.write(writer);
  writer.writeArray(cohesions);
  writer.writeArray(intercepts);
}

CueChainScorer CueChainScorer::read(kembrik::ArchiveReader& reader, std::size_t labels) {
  FeatureIndex features = FeatureIndex::read(reader);
  SparseWeights weights = SparseWeights::read(reader, features.size(), labels);
  // Braces evaluate from left to right, so the cohesions are read before the intercepts, as
  // write() stored them.
  return {std::move(features), std::move(weights), readWeights(reader, labels), readWeights(reader, labels)};
}

}  // namespace quenfold::inferra
