#include <utility>

#include "Learners/Text/Descent.hpp"
#include "Learners/Text/TextTraining.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::Grid;

constexpr std::size_t passes = 10;
constexpr float rate = 0.7;
constexpr float labelRate = 0.1;
constexpr float dropout = 0.5;
constexpr float smallestWeight = 0.05;

/// The rows of the grid that holds what is learnt of each label apart from the features.
enum LabelRow : std::size_t { cohesionRow, interceptRow, labelRows };

/// The backward pass. Turns the result of `filterCues` into the gradient by each token's scores, given `errors`, the
/// gradient by the labels' scores, and adds the gradient by the cohesions to `byCohesion`.
void propagateBack(Grid& cues, std::span<const float> cohesions, std::span<const float> errors,
                   std::span<float> byCohesion) {
  const std::vector<float> factors = inferra::cohesionFactors(cohesions, cues.size());
  const float scale = inferra::poolingFactor(cues.size());
  std::vector<float> next(factors.size());  // the probability of a cue at the next token, given the whole text
  for (std::size_t token = cues.size(); token-- > 0;) {
    const std::span<float> cue = cues[token];
    for (std::size_t label = 0; label < cue.size(); ++label) {
      const float joined = cue[label] * factors[label];
      const float both = next[label] * joined / (1 - cue[label] + joined);
      next[label] = both + (1 - next[label]) * cue[label];
      cue[label] = scale * errors[label] * next[label];
      byCohesion[label] += scale * errors[label] * both;
    }
  }
}

}  // namespace

inferra::CueChainScorer trainCueChain(const Corpus& corpus, const TextLabels& labels) {
  inferra::FeatureIndex features = corpus.census(inferra::tokenFeatures, affordableFeatures(labels.count)).features;
  const std::vector<inferra::FeatureRows> texts = corpus.rowsIn(features, inferra::tokenFeatures);
  Grid weights(features.size(), labels.count);
  Grid ofLabels(labelRows, labels.count);
  AdaptiveSteps weightSteps(weights, rate);
  AdaptiveSteps labelSteps(ofLabels, labelRate);

  descend(texts.size(), passes, [&](std::size_t text, float pace, kembrik::Random& random) {
    const inferra::FeatureRows tokens = thinned(texts[text], dropout, random);
    Grid cues = sumsOf(tokens, weights, 1 / (1 - dropout));
    Grid gradient(labelRows, labels.count);
    const std::span<float> errors = gradient[interceptRow];
    inferra::addScaled(errors, ofLabels[interceptRow]);
    inferra::filterCues(cues, ofLabels[cohesionRow], errors);
    inferra::normalizeExponentially(errors);
    errors[labels.ofText[text]] -= 1;

    propagateBack(cues, ofLabels[cohesionRow], errors, gradient[cohesionRow]);
    for (std::size_t token = 0; token < tokens.size(); ++token) weightSteps.take(tokens[token], cues[token], 1, pace);
    labelSteps.takeAll(gradient, pace);
  });

  const auto copyOf = [&](LabelRow row) { return std::vector(ofLabels[row].begin(), ofLabels[row].end()); };
  return {std::move(features), inferra::SparseWeights(weights, smallestWeight), copyOf(cohesionRow),
          copyOf(interceptRow)};
}

}  // namespace quenfold::ulmoq
