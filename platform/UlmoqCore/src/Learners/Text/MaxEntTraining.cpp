/*
 * Trains a maximum entropy classifier on weighted n-grams. The census fixes the features and their
 * rarities, the same weighting then turns each text into a sparse vector, and the solver's weights
 * are returned together with it.
 */
#include <cmath>
#include <utility>

#include <Kembrik/Parallel.hpp>

#include "Learners/Text/SparseLogisticSolver.hpp"
#include "Learners/Text/TextTraining.hpp"

namespace quenfold::ulmoq {
namespace {

/// How much the log loss counts against the size of the weights.
constexpr double cost = 100;
constexpr float smallestWeight = 0.05;

inferra::TermWeighting weightingOf(const Corpus& corpus, std::size_t labelCount) {
  Census census = corpus.census(inferra::nGramFeatures, affordableFeatures(labelCount));
  inferra::TermWeighting weighting{std::move(census.features)};
  const auto texts = static_cast<double>(corpus.texts.size());
  for (const std::uint32_t count : census.textCounts) {
    // Rarer features weigh more: of 99 texts, a feature in 9 gets 1 + ln(100 / 10), about 3.3, and
    // one in all 99 gets 1. The rarities must stay in the order of the features.
    weighting.rarities.push_back(static_cast<float>(1 + std::log((1 + texts) / (1.0 + count))));
  }
  return weighting;
}

}  // namespace

inferra::MaxEntScorer trainMaxEnt(const Corpus& corpus, const TextLabels& labels) {
  inferra::TermWeighting weighting = weightingOf(corpus, labels.count);
  std::vector<std::vector<inferra::Term>> examples(corpus.texts.size());
  kembrik::parallelFor(examples.size(), [&](std::size_t text) {
    examples[text] = weighting.termsOf(inferra::nGramFeatures(corpus.tokenizer, corpus.texts[text]));
  });
  const inferra::Grid weights = solveSparseLogistic(examples, labels, weighting.dimension(), cost);
  return {std::move(weighting), inferra::SparseWeights(weights, smallestWeight)};
}

}  // namespace quenfold::ulmoq
