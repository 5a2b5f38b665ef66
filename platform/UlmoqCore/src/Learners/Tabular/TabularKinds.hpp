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
  Task task;
  Fit (*configure)(Options& options);

  /// The kind's `Learner`.
  [[nodiscard]] std::unique_ptr<TrainedModel> learn(const Parameters& arguments) const;
};

/// The simpler ones come first, and so win a tie in the automatic choice.
inline constexpr TabularKind tabularKinds[] = {
    {"classifier_logistic_regression", Task::classification, linearRegression},
    {"classifier_svm", Task::classification, supportVectorMachine},
    {"decision_tree_classifier", Task::classification, decisionTree},
    {"random_forest_classifier", Task::classification, randomForest},
    {"boosted_trees_classifier", Task::classification, boostedTrees},
    {"regression_linear_regression", Task::regression, linearRegression},
    {"decision_tree_regression", Task::regression, decisionTree},
    {"random_forest_regression", Task::regression, randomForest},
    {"boosted_trees_regression", Task::regression, boostedTrees}};

}  // namespace quenfold::ulmoq
