#pragma once

#include <cstdint>
#include <optional>

#include <quenfold/Models/General/_TabularTrainer.hpp>

namespace quenfold {

/// `VxRandomForestRegressor::ModelParameters`.
struct _RandomForestRegressorParameters : _TabularParameters<_RandomForestRegressorParameters> {
  /// The kind of model that these are for.
  static constexpr _ModelType _type = _ModelType::randomForestRegressor;

  /// What the model is validated on: by default a few of the training rows, and for an empty table nothing.
  std::optional<VxDataTable> validationData = std::nullopt;
  /// The most splits between the root of a tree and a leaf.
  std::int64_t maxDepth = 6;
  /// The number of trees.
  std::int64_t maxIterations = 10;
  /// How much a split must improve the loss to be made.
  double minLossReduction = 0.0;
  /// The least weight of rows that a split must leave on each side.
  double minChildWeight = 0.1;
  /// The same seed and data give the same model.
  std::int64_t randomSeed = 42;
  /// The share of the rows that each tree sees, above 0 and up to 1.
  double rowSubsample = 0.8;
  /// The share of the features that each tree sees, likewise.
  double columnSubsample = 0.8;
};

/// A regressor that averages trees, each grown on a sample of the rows and the features.
class VxRandomForestRegressor : public _TabularTrainer<_RegressorTrainer, _RandomForestRegressorParameters> {
 public:
  using _TabularTrainer::_TabularTrainer;
};

}  // namespace quenfold
