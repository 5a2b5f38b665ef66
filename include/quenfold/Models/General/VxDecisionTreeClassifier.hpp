#pragma once

#include <cstdint>
#include <optional>

#include <quenfold/Models/General/_TabularTrainer.hpp>

namespace quenfold {

/// `VxDecisionTreeClassifier::ModelParameters`.
struct _DecisionTreeClassifierParameters : _TabularClassifierParameters<_DecisionTreeClassifierParameters> {
  /// The kind of model that these are for.
  static constexpr _ModelType _type = _ModelType::decisionTreeClassifier;

  /// What the model is validated on; by default a few of the training rows.
  ValidationData validation = {};
  /// The most splits between the root of a tree and a leaf.
  std::int64_t maxDepth = 6;
  /// How much a split must improve the loss to be made.
  double minLossReduction = 0.0;
  /// The least weight of rows that a split must leave on each side.
  double minChildWeight = 0.1;
  /// The same seed and data give the same model.
  std::int64_t randomSeed = 42;
};

/// A classifier of a single tree.
class VxDecisionTreeClassifier : public _TabularTrainer<_ClassifierTrainer, _DecisionTreeClassifierParameters> {
 public:
  using _TabularTrainer::_TabularTrainer;
};

}  // namespace quenfold
