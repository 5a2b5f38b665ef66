#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include <Inferra/LinearModel.hpp>

#include "Learners/Linear/Design.hpp"
#include "Learners/Linear/Loss.hpp"

namespace quenfold::ulmoq {

struct LinearOptions {
  enum class Method {
    lbfgs,  ///< About one sweep over the examples for each iteration; wants dozens of iterations.
    /// Up to hundreds of sweeps for each iteration, or a few once the second derivatives have been factorised (for up
    /// to 2048 weights and biases); about ten iterations converge.
    newton
  };

  Method method = Method::lbfgs;
  std::size_t maxIterations = 100;
  double l1 = 0;
  double l2 = 1;
  /// The fit ends once no derivative of the whole objective is larger.
  double tolerance = 0.01;
  /// The share of each proposed step that is tried first.
  double stepSize = 1;
  /// How often each row counts. Empty means once.
  std::span<const float> rowWeights;
  /// What each feature's weights are multiplied by before they are penalised. Empty means one.
  std::span<const double> penaltyScales;
  /// Told the number of finished iterations and the objective for each row.
  std::function<void(std::size_t, double)> onIteration;
};

/// Minimises the sum of the rows' losses + l1 × Σ|weight| + l2 / 2 × Σweight². Biases are free. There must be a row.
/// The result does not depend on the number of threads.
///
///     inferra::LinearModel model = fitLinear(DenseDesign({features, width}), SoftmaxLoss(classes, 10), {.l2 = 5});
///     std::vector<double> probabilities = model.probabilities(example);
[[nodiscard]] inferra::LinearModel fitLinear(const Design& design, const Loss& loss, const LinearOptions& options = {});

}  // namespace quenfold::ulmoq
