#pragma once

#include "Learners/Tabular/Problem.hpp"

/// The learners of linear models. They read their options and throw `Error` for a bad one.
///
/// With "feature_rescaling" the penalties fall on the weights of standardised features, without it on those of the
/// features as they came. The solver works on standardised ones either way.
namespace quenfold::ulmoq {

/// Least squares for numbers, logistic regression for classes.
[[nodiscard]] Fit linearRegression(Options& options);

/// A linear support vector machine for each class against the rest. Its margins are scaled to serve as probabilities.
[[nodiscard]] Fit supportVectorMachine(Options& options);

}  // namespace quenfold::ulmoq
