#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quenfold::ulmoq::detection {

/// Adam with decoupled weight decay. Its learning rate rises for a moment, then falls to zero along a cosine.
class AdamW {
 public:
  struct Settings {
    std::int64_t steps;
    double peakRate;
    double weightDecay;
    /// The share of the steps over which the rate rises.
    double warmUp;
  };

  /// `weights` must outlive the optimiser.
  AdamW(std::span<float> weights, Settings settings);

  /// Moves every weight against its gradient, which is its entry in `gradients` times `factor`.
  void step(std::span<const float> gradients, float factor);

 private:
  [[nodiscard]] double learningRate() const;

  std::span<float> weights_;
  Settings settings_;
  std::vector<float> meanGradients_;
  std::vector<float> meanSquares_;
  std::int64_t stepsTaken_ = 0;
};

}  // namespace quenfold::ulmoq::detection
