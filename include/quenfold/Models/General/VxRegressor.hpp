#pragma once

#include <quenfold/Models/General/VxBoostedTreeRegressor.hpp>
#include <quenfold/Models/General/VxDecisionTreeRegressor.hpp>
#include <quenfold/Models/General/VxLinearRegressor.hpp>
#include <quenfold/Models/General/VxRandomForestRegressor.hpp>
#include <quenfold/Models/General/_AutomaticTrainer.hpp>
#include <quenfold/Models/General/_FeatureColumns.hpp>

namespace quenfold {

/// Whichever of the tabular regressors, with its default parameters, does best on rows that it was not trained on.
///
///     VxRegressor best(train, "price");
///     if (best.kind() == VxRegressor::Kind::boostedTree) std::cout << *best.as<VxBoostedTreeRegressor>();
class VxRegressor : public _AutomaticTrainer<_RegressorTrainer, VxBoostedTreeRegressor, VxDecisionTreeRegressor,
                                             VxRandomForestRegressor, VxLinearRegressor> {
 public:
  /// The cases, one for each factory.
  enum class Kind { boostedTree, decisionTree, randomForest, linear };

  /// Lets the core choose and train. The columns are taken, and errors thrown, as by each of the trainers.
  VxRegressor(const VxDataTable& trainingData, const std::string& targetColumn,
              const _FeatureColumns& featureColumns = {});

  /// @name The cases
  /// @{

  /// The case that wraps `trainer`, which keeps sharing its model.
  [[nodiscard]] static VxRegressor boostedTree(const VxBoostedTreeRegressor& trainer) { return VxRegressor(trainer); }
  [[nodiscard]] static VxRegressor decisionTree(const VxDecisionTreeRegressor& trainer) { return VxRegressor(trainer); }
  [[nodiscard]] static VxRegressor randomForest(const VxRandomForestRegressor& trainer) { return VxRegressor(trainer); }
  [[nodiscard]] static VxRegressor linear(const VxLinearRegressor& trainer) { return VxRegressor(trainer); }
  /// @}

  /// Which trainer was chosen.
  [[nodiscard]] Kind kind() const { return static_cast<Kind>(chosenIndex()); }

 private:
  explicit VxRegressor(const Chosen& chosen) : _AutomaticTrainer(chosen) {}
};

}  // namespace quenfold
