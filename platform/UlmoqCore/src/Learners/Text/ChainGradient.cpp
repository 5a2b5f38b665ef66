#include "Learners/Text/ChainGradient.hpp"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace quenfold::ulmoq {
namespace {

using inferra::Grid;

/// Turns each token's scores into the probabilities of its labels given the tokens up to it. Returns, for each token
/// but the first, how much weight flows into each label from the token before.
Grid forward(Grid& scores, const Grid& factors) {
  Grid inflows(scores.size(), scores.width());
  for (std::size_t token = 0; token < scores.size(); ++token) {
    const std::span<float> belief = scores[token];
    inferra::normalizeExponentially(belief);
    if (token == 0) continue;
    const std::span<float> inflow = inflows[token];
    for (std::size_t from = 0; from < belief.size(); ++from) {
      inferra::addScaled(inflow, factors[from], scores[token - 1][from]);
    }
    for (std::size_t label = 0; label < belief.size(); ++label) belief[label] *= inflow[label];
    const float total = std::accumulate(belief.begin(), belief.end(), 0.0f);
    for (float& probability : belief) probability /= total;
  }
  return inflows;
}

/// Turns those probabilities into the ones given the whole sentence. Returns how often each transition is expected.
Grid backward(Grid& beliefs, const Grid& inflows, const Grid& factors) {
  constexpr float negligible = 1e-7;
  const std::size_t labels = beliefs.width();
  Grid expected(labels, labels);
  std::vector<float> ratios(labels);
  for (std::size_t token = beliefs.size(); token-- > 1;) {
    for (std::size_t to = 0; to < labels; ++to) {
      ratios[to] = beliefs[token][to] < negligible ? 0 : beliefs[token][to] / inflows[token][to];
    }
    for (std::size_t from = 0; from < labels; ++from) {
      float& belief = beliefs[token - 1][from];
      inferra::addScaled(expected[from], ratios, belief);
      belief *= static_cast<float>(inferra::dotProduct(factors[from], ratios));
    }
  }
  std::ranges::transform(expected.cells(), factors.cells(), expected.cells().begin(), std::multiplies());
  return expected;
}

}  // namespace

ChainGradient chainGradient(Grid scores, const Grid& transitions, std::span<const std::uint32_t> tags) {
  Grid factors = transitions;
  inferra::normalizeExponentially(factors.cells());
  const Grid inflows = forward(scores, factors);
  Grid steps = backward(scores, inflows, factors);
  for (std::size_t token = 0; token < tags.size(); ++token) {
    scores[token][tags[token]] -= 1;
    if (token > 0) steps[tags[token - 1]][tags[token]] -= 1;
  }
  return {std::move(scores), std::move(steps)};
}

}  // namespace quenfold::ulmoq
