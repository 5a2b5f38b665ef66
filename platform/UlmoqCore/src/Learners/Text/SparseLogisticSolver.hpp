#pragma once

#include <span>
#include <vector>

#include <Inferra/Text/MaxEntScorer.hpp>

#include "Learners/Text/Corpus.hpp"

namespace quenfold::ulmoq {

/// Multinomial logistic regression on sparse vectors, by dual coordinate ascent.
///
/// Minimises half the squared weights plus `cost` times the summed log loss. The result has a row for each of the
/// vectors' `dimension` entries and a column for each label. A step touches only the features of one example, and
/// a handful of passes is usually enough: the solver stops once a pass moves the beliefs by less than `tolerance`
/// times their distance from the truth, or after 50 passes.
[[nodiscard]] inferra::Grid solveSparseLogistic(std::span<const std::vector<inferra::Term>> examples,
                                                const TextLabels& labels, std::size_t dimension, double cost,
                                                double tolerance = 0.05);

}  // namespace quenfold::ulmoq
