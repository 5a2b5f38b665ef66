#pragma once

#include <cstdint>
#include <optional>

#include <quenfold/Models/General/_TabularTrainer.hpp>

namespace quenfold {

/// `VxLogisticRegressionClassifier::ModelParameters`.
struct _LogisticRegressionClassifierParameters : _TabularClassifierParameters<_LogisticRegressionClassifierParameters> {
  /// The kind of model that these are for.
  static constexpr _ModelType _type = _ModelType::logisticRegressionClassifier;

  /// What the model is validated on; by default a few of the training rows.
  ValidationData validation = {};
  /// The most steps that the solver takes.
  std::int64_t maxIterations = 10;
  /// The penalty on the weights' absolute values, which drives some of them to zero.
  double l1Penalty = 0.0;
  /// The penalty on the weights' squares, which keeps them small.
  double l2Penalty = 0.01;
  /// The length of the step that the solver tries first.
  double stepSize = 1.0;
  /// Training ends when an iteration changes less than this.
  double convergenceThreshold = 0.01;
  /// Whether features are put on one scale, so that the penalties treat them alike.
  bool featureRescaling = true;
};

/// A linear classifier whose probabilities are fitted to the data.
class VxLogisticRegressionClassifier
    : public _TabularTrainer<_ClassifierTrainer, _LogisticRegressionClassifierParameters> {
 public:
  using _TabularTrainer::_TabularTrainer;
};

}  // namespace quenfold
