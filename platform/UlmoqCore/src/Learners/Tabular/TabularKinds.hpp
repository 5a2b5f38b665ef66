/*
 * Ties the name of each kind of model to a task and to the function that reads its options, as
 * compile-time constants. `learn` is the same for all of them and differs only by these values.
 */
#pragma once

#include <memory>
#include <string_view>

#include "Learners/Tabular/LinearLearners.hpp"
#include "Learners/Tabular/TreeLearners.hpp"
#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// One of the nine kinds of model that learn from the columns of a table.
struct TabularKind {
  std::string_view name;
  // Goes to `problemOf` and not to `configure`, so a learner has the same options and defaults for
  // both tasks. The fit tells them apart by whether the problem has labels.
  Task task;
  // Reads the learner's own options and returns the fit, without seeing any data.
  Fit (*configure)(Options& options);

  /// The kind's `Learner`.
  [[nodiscard]] std::unique_ptr<TrainedModel> learn(const Parameters& arguments) const;
};

// Shares its learner with `linearRegressor`: with labels that fits a softmax loss, without them a
// squared one.
inline constexpr TabularKind logisticClassifier{"classifier_logistic_regression", Task::classification,
                                                linearRegression};
inline constexpr TabularKind supportVectorClassifier{"classifier_svm", Task::classification, supportVectorMachine};
inline constexpr TabularKind treeClassifier{"decision_tree_classifier", Task::classification, decisionTree};
inline constexpr TabularKind forestClassifier{"random_forest_classifier", Task::classification, randomForest};
inline constexpr TabularKind boostedClassifier{"boosted_trees_classifier", Task::classification, boostedTrees};
inline constexpr TabularKind linearRegressor{"regression_linear_regression", Task::regression, linearRegression};
inline constexpr TabularKind treeRegressor{"decision_tree_regression", Task::regression, decisionTree};
inline constexpr TabularKind forestRegressor{"random_forest_regression", Task::regression, randomForest};
inline constexpr TabularKind boostedRegressor{"boosted_trees_regression", Task::regression, boostedTrees};

}  // namespace quenfold::ulmoq
