#pragma once

#include <cstdint>
#include <optional>

#include <quenfold/Models/General/_TabularTrainer.hpp>

namespace quenfold {

/// `VxBoostedTreeClassifier::ModelParameters`.
struct _BoostedTreeClassifierParameters : _TabularClassifierParameters<_BoostedTreeClassifierParameters> {
  /// The kind of model that these are for.
  static constexpr _ModelType _type = _ModelType::boostedTreeClassifier;

  /// What the model is validated on; by default a few of the training rows.
  ValidationData validation = {};
  /// The most splits between the root of a tree and a leaf.
  std::int64_t maxDepth = 6;
  /// The most rounds of boosting.
  std::int64_t maxIterations = 10;
  /// How much a split must improve the loss to be made.
  double minLossReduction = 0.0;
  /// The least weight of rows that a split must leave on each side.
  double minChildWeight = 0.1;
  /// The same seed and data give the same model.
  std::int64_t randomSeed = 42;
  /// How much of each tree's correction is applied, above 0 and up to 1.
  double stepSize = 0.3;
  /// Stops once this many trees in a row have not improved on the validation data.
  std::optional<std::int64_t> earlyStoppingRounds = std::nullopt;
  /// The share of the rows that each tree sees, above 0 and up to 1.
  double rowSubsample = 1.0;
  /// The share of the features that each tree sees, likewise.
  double columnSubsample = 1.0;
};

/// A classifier of small trees, each of which corrects those before it. Usually the most accurate on tables.
///
///     VxBoostedTreeClassifier classifier(train, "income", std::nullopt, {.maxDepth = 8});
///     std::cout << classifier.evaluation(test);
///     classifier.write("Income.vxmodel");
class VxBoostedTreeClassifier : public _TabularTrainer<_ClassifierTrainer, _BoostedTreeClassifierParameters> {
 public:
  using _TabularTrainer::_TabularTrainer;
};

}  // namespace quenfold
