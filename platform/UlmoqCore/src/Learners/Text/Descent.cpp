/*
 * Runs the gradient descent that the text trainers share. `descend` picks the examples and the
 * pace, and the trainer's step typically thins the features, sums their rows of weights and hands
 * a gradient to `AdaptiveSteps`. That changes the trainer's grid in place, so the next example is
 * scored with the moved weights. The generator has a fixed seed and serves both the shuffling and
 * the steps.
 */
#include "Learners/Text/Descent.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Learners/Progress.hpp"

namespace quenfold::ulmoq {
namespace {

/// Keeps the first steps of a row short if its gradients are slight.
constexpr float initialSquares = 0.01;
/// A gradient whose squared length is below this is not worth a step.
constexpr float slightest = 1e-6;

float squaredLengthOf(std::span<const float> vector) { return static_cast<float>(inferra::dotProduct(vector, vector)); }

}  // namespace

void descend(std::size_t examples, std::size_t passes,
             kembrik::FunctionRef<void(std::size_t, float, kembrik::Random&)> step) {
  constexpr std::size_t fewestSteps = 10'000;
  constexpr std::size_t mostPasses = 50;
  // With `passes` at 10, 300 examples get 33 passes, 100 examples get the cap of 50, and 2,000
  // keep their 10. `passes` must not exceed the cap, since clamp needs its bounds in order.
  passes = std::clamp(fewestSteps / std::max<std::size_t>(examples, 1), passes, mostPasses);

  std::vector<std::size_t> order(examples);
  std::iota(order.begin(), order.end(), 0);
  kembrik::Random random(0);
  const std::size_t steps = passes * examples;
  Progress progress("Training", steps);
  for (std::size_t taken = 0; taken < steps; ++taken) {
    // Without examples there are no steps, so this never divides by zero.
    if (taken % examples == 0) random.shuffle(order);
    step(order[taken % examples], static_cast<float>(steps - taken) / static_cast<float>(steps), random);
    progress.advance();
  }
}

inferra::FeatureRows thinned(const inferra::FeatureRows& features, double share, kembrik::Random& random) {
  inferra::FeatureRows kept;
  for (std::size_t group = 0; group < features.size(); ++group) {
    for (const std::uint32_t row : features[group]) {
      if (random.uniform() >= share) kept.add(row);
    }
    // A group that lost all its features is still closed, so that group numbers go on matching the
    // tokens.
    kept.endGroup();
  }
  return kept;
}

inferra::Grid sumsOf(const inferra::FeatureRows& features, const inferra::Grid& weights, float factor) {
  inferra::Grid sums(features.size(), weights.width());
  for (std::size_t group = 0; group < features.size(); ++group) {
    for (const std::uint32_t row : features[group]) inferra::addScaled(sums[group], weights[row], factor);
  }
  return sums;
}

AdaptiveSteps::AdaptiveSteps(inferra::Grid& weights, float rate)
    : weights_(weights), rate_(rate), squares_(weights.size(), initialSquares) {}

void AdaptiveSteps::take(std::span<const std::uint32_t> rows, std::span<const float> gradient, float factor,
                         float pace) {
  const float squaredLength = squaredLengthOf(gradient);
  if (squaredLength < slightest) return;
  for (const std::uint32_t row : rows) move(row, gradient, squaredLength, factor, pace);
}

void AdaptiveSteps::takeAll(std::span<const float> factors, std::span<const float> gradient, float pace) {
  const float squaredLength = squaredLengthOf(gradient);
  for (std::size_t row = 0; row < factors.size(); ++row) move(row, gradient, squaredLength, factors[row], pace);
}

void AdaptiveSteps::takeAll(const inferra::Grid& gradients, float pace) {
  for (std::size_t row = 0; row < gradients.size(); ++row) {
    move(row, gradients[row], squaredLengthOf(gradients[row]), 1, pace);
  }
}

void AdaptiveSteps::move(std::size_t row, std::span<const float> gradient, float squaredLength, float factor,
                         float pace) {
  // The squares grow before they divide. At rate 0.3, pace 1 and factor 1, a gradient of length 1
  // first moves the row by 0.3 / sqrt(1.01), about 0.30, and the second time by 0.3 / sqrt(2.01),
  // about 0.21.
  squares_[row] += factor * factor * squaredLength;
  inferra::addScaled(weights_[row], gradient, -rate_ * pace * factor / std::sqrt(squares_[row]));
}

}  // namespace quenfold::ulmoq
