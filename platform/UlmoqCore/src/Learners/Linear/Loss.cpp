/*
 * Overwrites a row's scores with the loss's derivatives by score and returns the loss. For softmax
 * and hinge, curve takes such derivatives back as slopes and turns a change in scores into the
 * change in derivatives.
 */
#include "Learners/Linear/Loss.hpp"

#include <algorithm>
#include <cmath>

namespace quenfold::ulmoq {
namespace {

/// Smaller probabilities change no sum, and would slow single-precision products down as denormal numbers.
constexpr double leastLogProbability = -40;

}  // namespace

double SoftmaxLoss::evaluate(std::size_t row, std::span<double> scores) const {
  const double largest = std::ranges::max(scores);
  // Taken before the floor applies, so a true class 100 behind still costs about 100.
  const double lead = largest - scores[classes_[row]];
  double total = 0;
  // Subtracting the largest score keeps exp at most 1, so it cannot overflow.
  for (double& score : scores) total += score = std::exp(std::max(score - largest, leastLogProbability));
  for (double& score : scores) score /= total;
  scores[classes_[row]] -= 1;
  return lead + std::log(total);
}

void SoftmaxLoss::curve(std::size_t row, std::span<const float> slopes, std::span<double> change) const {
  const std::size_t truth = classes_[row];
  // The true slope is p - 1, so starting from change[truth] gives Σp × change.
  double mean = change[truth];
  for (std::size_t output = 0; output < change.size(); ++output) mean += slopes[output] * change[output];
  // Saved before the loop overwrites change[truth]; makes up for the 1 missing from its slope.
  const double trueChange = change[truth] - mean;
  for (std::size_t output = 0; output < change.size(); ++output)
    change[output] = slopes[output] * (change[output] - mean);
  change[truth] += trueChange;
}

double HingeLoss::evaluate(std::size_t row, std::span<double> scores) const {
  double loss = 0;
  for (std::size_t output = 0; output < scores.size(); ++output) {
    const double side = output == classes_[row] ? 1 : -1;
    const double shortfall = std::max(1 - side * scores[output], 0.0);
    loss += shortfall * shortfall;
    scores[output] = -2 * side * shortfall;
  }
  return loss;
}

void HingeLoss::curve(std::size_t, std::span<const float> slopes, std::span<double> change) const {
  // A zero slope means the margin is met, where the loss is flat.
  for (std::size_t output = 0; output < change.size(); ++output) change[output] *= slopes[output] == 0 ? 0 : 2;
}

double SquaredLoss::evaluate(std::size_t row, std::span<double> scores) const {
  // The residual left in scores[0] is also the derivative.
  const double residual = scores[0] -= targets_[row];
  return residual * residual / 2;
}

}  // namespace quenfold::ulmoq
