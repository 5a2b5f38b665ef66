#pragma once

#include <cstdint>
#include <optional>

#include <quenfold/Models/General/_TabularTrainer.hpp>

namespace quenfold {

/// `VxDecisionTreeRegressor::ModelParameters`.
struct _DecisionTreeRegressorParameters : _TabularParameters<_DecisionTreeRegressorParameters> {
  /// The kind of model that these are for.
  static constexpr _ModelType _type = _ModelType::decisionTreeRegressor;

  /// What the model is validated on: by default a few of the training rows, and for an empty table nothing.
  std::optional<VxDataTable> validationData = std::nullopt;
  /// The most splits between the root of a tree and a leaf.
  std::int64_t maxDepth = 6;
  /// How much a split must improve the loss to be made.
  double minLossReduction = 0.0;
  /// The least weight of rows that a split must leave on each side.
  double minChildWeight = 0.1;
  /// The same seed and data give the same model.
  std::int64_t randomSeed = 42;
};

/// A regressor of a single tree.
class VxDecisionTreeRegressor : public _TabularTrainer<_RegressorTrainer, _DecisionTreeRegressorParameters> {
 public:
  using _TabularTrainer::_TabularTrainer;
};

}  // namespace quenfold
