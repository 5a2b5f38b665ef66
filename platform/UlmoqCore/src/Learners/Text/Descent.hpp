#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <Inferra/Text/FeatureIndex.hpp>
#include <Inferra/Text/Grid.hpp>
#include <Kembrik/FunctionRef.hpp>
#include <Kembrik/Random.hpp>

/// Stochastic gradient descent, as the text models use it.
namespace quenfold::ulmoq {

/// Calls `step(example, pace, random)` for every example in each of several shuffled passes: `passes`, or more if there
/// are few examples. The pace falls evenly from one to zero.
void descend(std::size_t examples, std::size_t passes,
             kembrik::FunctionRef<void(std::size_t, float, kembrik::Random&)> step);

/// `features` without a random `share` of them. A model that cannot count on any one feature generalises better.
[[nodiscard]] inferra::FeatureRows thinned(const inferra::FeatureRows& features, double share, kembrik::Random& random);

/// For each group of features, `factor` times the sum of their rows of `weights`.
[[nodiscard]] inferra::Grid sumsOf(const inferra::FeatureRows& features, const inferra::Grid& weights, float factor);

/// Moves rows of weights against their gradients, each row the more slowly the more it has moved (AdaGrad), so that
/// rare features learn as much as common ones.
class AdaptiveSteps {
 public:
  /// `weights` must outlive this object. `rate` is about the length of a row's first step.
  AdaptiveSteps(inferra::Grid& weights, float rate);

  /// One step for each of `rows`, whose gradient is `factor` times `gradient`.
  void take(std::span<const std::uint32_t> rows, std::span<const float> gradient, float factor, float pace);
  /// One step for every row, whose gradient is its own entry of `factors` times `gradient`.
  void takeAll(std::span<const float> factors, std::span<const float> gradient, float pace);
  /// One step for every row, whose gradient is its own row of `gradients`.
  void takeAll(const inferra::Grid& gradients, float pace);

 private:
  void move(std::size_t row, std::span<const float> gradient, float squaredLength, float factor, float pace);

  inferra::Grid& weights_;
  float rate_;
  std::vector<float> squares_;  // of all the gradients of each row so far
};

}  // namespace quenfold::ulmoq
