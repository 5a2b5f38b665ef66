#pragma once

#include <cstdint>
#include <optional>

#include <quenfold/Models/General/_TabularTrainer.hpp>

namespace quenfold {

/// `VxSupportVectorClassifier::ModelParameters`.
struct _SupportVectorClassifierParameters : _TabularClassifierParameters<_SupportVectorClassifierParameters> {
  /// The kind of model that these are for.
  static constexpr _ModelType _type = _ModelType::supportVectorClassifier;

  /// What the model is validated on; by default a few of the training rows.
  ValidationData validation = {};
  /// The most steps that the solver takes.
  std::int64_t maxIterations = 11;
  /// What a row on the wrong side of the margin costs. Less gives a simpler model.
  double penalty = 1.0;
  /// Training ends when an iteration changes less than this.
  double convergenceThreshold = 0.01;
  /// Whether features are put on one scale, so that the penalties treat them alike.
  bool featureRescaling = true;
};

/// A linear classifier with the widest margin. Of more than two classes, each stands against the rest.
class VxSupportVectorClassifier : public _TabularTrainer<_ClassifierTrainer, _SupportVectorClassifierParameters> {
 public:
  using _TabularTrainer::_TabularTrainer;
};

}  // namespace quenfold
