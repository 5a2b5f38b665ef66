#pragma once

#include <memory>

#include <Inferra/TabularPredictor.hpp>

#include "Learners/Tabular/Problem.hpp"
#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// The classifier or regressor that runs `predictor`. Its fields are "target", "features", a classifier's "classes",
/// and the reports on the training and the validation rows of the problem.
[[nodiscard]] std::unique_ptr<TrainedModel> tabularModel(inferra::TabularPredictor predictor, const Problem& problem);

/// The `classificationReport`, without the part of the probabilities, or the `regressionReport` on a table that has the
/// predictor's feature columns and its target column.
[[nodiscard]] Parameters reportOn(const Table& table, const inferra::TabularPredictor& predictor);

}  // namespace quenfold::ulmoq
