#pragma once

#include "Learners/Tabular/Problem.hpp"

/// The learners of trees, each for classes and for numbers. They read their options and throw `Error` for a bad one.
namespace quenfold::ulmoq {

[[nodiscard]] Fit boostedTrees(Options& options);
[[nodiscard]] Fit randomForest(Options& options);
[[nodiscard]] Fit decisionTree(Options& options);

}  // namespace quenfold::ulmoq
