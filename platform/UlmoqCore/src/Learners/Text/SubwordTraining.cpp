/*
 * Trains subword vectors and a linear classifier over them together. Each step encodes a thinned
 * text, takes the softmax error of its labels, carries that back through the classifier, the
 * pooling and the context to the subwords, and then moves both tables. The scorer being trained is
 * also the one that encodes, so every step sees the latest weights.
 */
#include <utility>

#include "Learners/Text/Descent.hpp"
#include "Learners/Text/TextTraining.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::Grid;
using inferra::SubwordScorer;

constexpr std::size_t dimension = 96;
constexpr std::size_t passes = 10;
constexpr float vectorRate = 0.3;
constexpr float classifierRate = 0.3;
constexpr float dropout = 0.3;
/// Every vector goes into the model file, so this keeps it to about 50 MB.
constexpr std::size_t mostSubwords = 1 << 17;

/// Vectors of zeros, so that a rare subword adds no noise, under a random classifier, so that they start to move.
SubwordScorer untrained(inferra::FeatureIndex features, std::size_t labelCount, bool isDynamic) {
  constexpr double spread = 0.3;
  Grid vectors(features.size(), dimension);
  SubwordScorer scorer{std::move(features), std::move(vectors), isDynamic, Grid(0, labelCount)};
  // The scorer must exist before its classifier can be sized, because the pooled size is asked of
  // the scorer itself.
  scorer.classifier = Grid(scorer.pooledSize(), labelCount);
  kembrik::Random random(0);
  for (float& weight : scorer.classifier.cells()) weight = static_cast<float>(spread * random.normal());
  return scorer;
}

/// The gradient by each word's own vector, given the gradient by a word's whole vector, which is the same for all.
Grid gradientByWords(const SubwordScorer& scorer, const Grid& words, std::span<const float> byPooled) {
  constexpr std::size_t turn = inferra::contextTurn(dimension);
  Grid gradients(words.size(), dimension);
  std::vector<float> byContext(dimension);
  for (std::size_t token = 0; token < words.size(); ++token) {
    inferra::addScaled(gradients[token], byPooled.first(dimension));
    if (!scorer.isDynamic) continue;
    for (std::size_t entry = 0; entry < dimension; ++entry) {
      const float slope = byPooled[dimension + entry];
      // A context entry that is not positive was cut off at zero, so no gradient passes through
      // it.
      byContext[entry] = words[token][dimension + entry] > 0 ? slope : 0;
    }
    inferra::addScaled(gradients[token], byContext);
    // A word also shapes the context of its neighbours, so their gradient returns to it with the
    // rotation undone. The two turns add up to `dimension`, a full circle, so each reverses the
    // other. The first and last words lack one neighbour.
    if (token > 0) inferra::addRotated(gradients[token - 1], byContext, dimension - turn);
    if (token + 1 < words.size()) inferra::addRotated(gradients[token + 1], byContext, turn);
  }
  return gradients;
}

}  // namespace

SubwordScorer trainSubwords(const Corpus& corpus, const TextLabels& labels, bool isDynamic) {
  SubwordScorer scorer =
      untrained(corpus.census(inferra::subwordFeatures, mostSubwords).features, labels.count, isDynamic);
  const std::vector<inferra::FeatureRows> texts = corpus.rowsIn(scorer.features, inferra::subwordFeatures);
  // Both steppers keep references into `scorer`, so it must stay in place until the descent is
  // over.
  AdaptiveSteps vectorSteps(scorer.vectors, vectorRate);
  AdaptiveSteps classifierSteps(scorer.classifier, classifierRate);

  descend(texts.size(), passes, [&](std::size_t text, float pace, kembrik::Random& random) {
    const inferra::FeatureRows tokens = thinned(texts[text], dropout, random);
    const auto [words, pooled] = scorer.encode(tokens);
    std::vector<float> errors(labels.count);
    for (std::size_t entry = 0; entry < pooled.size(); ++entry) {
      inferra::addScaled(errors, scorer.classifier[entry], pooled[entry]);
    }
    inferra::normalizeExponentially(errors);
    // Probability minus truth is the gradient by the scores: 0.2, 0.7, 0.1 with the second label
    // right becomes 0.2, -0.3, 0.1.
    errors[labels.ofText[text]] -= 1;

    // This has to be worked out before the classifier moves at the end of the step, or the
    // gradient would belong to other weights than the errors.
    std::vector<float> byPooled(words.width());
    for (std::size_t entry = 0; entry < byPooled.size(); ++entry) {
      byPooled[entry] = static_cast<float>(inferra::dotProduct(scorer.classifier[entry], errors));
    }
    const Grid gradients = gradientByWords(scorer, words, byPooled);
    for (std::size_t token = 0; token < tokens.size(); ++token) {
      // A subword is pooled into its word and the word into the text, so its gradient carries both
      // factors, counted after thinning.
      const float factor = inferra::poolingFactor(tokens.size()) * inferra::poolingFactor(tokens[token].size());
      vectorSteps.take(tokens[token], gradients[token], factor, pace);
    }
    classifierSteps.takeAll(pooled, errors, pace);
  });
  return scorer;
}

}  // namespace quenfold::ulmoq
