/*
 * Trains a linear chain tagger by gradient descent. Each step scores the tokens of one thinned
 * sentence, gets the gradient of the chain by scores and transitions, and moves both tables.
 * `tags` must follow the order of the corpus, with a tag for each token.
 */
#include <utility>

#include "Learners/Text/ChainGradient.hpp"
#include "Learners/Text/Descent.hpp"
#include "Learners/Text/TextTraining.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t passes = 12;
constexpr float rate = 0.3;
constexpr float dropout = 0.15;
constexpr float smallestWeight = 0.03;

}  // namespace

inferra::TagChain trainTagChain(const Corpus& corpus, std::span<const std::vector<std::uint32_t>> tags,
                                std::size_t labelCount) {
  inferra::FeatureIndex features = corpus.census(inferra::tokenFeatures, affordableFeatures(labelCount)).features;
  const std::vector<inferra::FeatureRows> sentences = corpus.rowsIn(features, inferra::tokenFeatures);
  inferra::Grid weights(features.size(), labelCount);
  inferra::Grid transitions(labelCount, labelCount);
  AdaptiveSteps weightSteps(weights, rate);
  AdaptiveSteps transitionSteps(transitions, rate);

  descend(sentences.size(), passes, [&](std::size_t sentence, float pace, kembrik::Random& random) {
    const inferra::FeatureRows tokens = thinned(sentences[sentence], dropout, random);
    // Dividing by the share kept, 0.85, makes up on average for the dropped features. Thinning
    // keeps emptied tokens, so the scores still line up with the tags.
    const auto gradient = chainGradient(sumsOf(tokens, weights, 1 / (1 - dropout)), transitions, tags[sentence]);
    for (std::size_t token = 0; token < tokens.size(); ++token) {
      weightSteps.take(tokens[token], gradient.scores[token], 1, pace);
    }
    transitionSteps.takeAll(gradient.transitions, pace);
  });
  return {std::move(features), inferra::SparseWeights(weights, smallestWeight), std::move(transitions)};
}

}  // namespace quenfold::ulmoq
