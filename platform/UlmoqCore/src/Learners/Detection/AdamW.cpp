/*
 * Moves weights in place with running means of each gradient and of its square. Each step takes
 * its rate from the count of earlier steps, raises the count, then updates blocks of weights in
 * parallel, each index touching only its own entries.
 */
#include "Learners/Detection/AdamW.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq::detection {
namespace {

constexpr float gradientMemory = 0.9f;
constexpr float squareMemory = 0.999f;
constexpr float divisorFloor = 1e-8f;
constexpr std::size_t weightsPerTask = 1 << 14;

}  // namespace

AdamW::AdamW(std::span<float> weights, Settings settings)
    : weights_(weights), settings_(settings), meanGradients_(weights.size()), meanSquares_(weights.size()) {}

double AdamW::learningRate() const {
  const auto steps = static_cast<double>(settings_.steps);
  const auto taken = static_cast<double>(stepsTaken_);
  // With 1000 steps and a warm-up of 0.05, the first step gets 1/50 of the peak, and the fiftieth
  // the first full rise. A warm-up of zero gives infinity, which the minimum cuts to 1.
  const double rise = std::min(1.0, (taken + 1) / (settings_.warmUp * steps));
  return settings_.peakRate * rise * (1 + std::cos(std::numbers::pi * taken / steps)) / 2;
}

void AdamW::step(std::span<const float> gradients, float factor) {
  // Read before the count rises, so the first step sees zero steps taken, while the corrections
  // below need a count of at least one.
  const double rate = learningRate();
  ++stepsTaken_;
  kembrik::parallelBlocks(weights_.size(), weightsPerTask, [&](std::size_t begin, std::size_t end) {
    // The means start at zero, so at first they are too small by a known factor.
    const auto stride = static_cast<float>(rate / (1 - std::pow(gradientMemory, stepsTaken_)));
    const auto squareCorrection = static_cast<float>(1 / (1 - std::pow(squareMemory, stepsTaken_)));
    const auto kept = static_cast<float>(1 - rate * settings_.weightDecay);
    for (std::size_t index = begin; index < end; ++index) {
      const float gradient = factor * gradients[index];
      const float mean = gradientMemory * meanGradients_[index] + (1 - gradientMemory) * gradient;
      const float square = squareMemory * meanSquares_[index] + (1 - squareMemory) * gradient * gradient;
      meanGradients_[index] = mean;
      meanSquares_[index] = square;
      // The decay shrinks the weight directly and stays out of both means.
      weights_[index] = kept * weights_[index] - stride * mean / (std::sqrt(squareCorrection * square) + divisorFloor);
    }
  });
}

}  // namespace quenfold::ulmoq::detection
