#pragma once

#include <Inferra/FeatureEncoder.hpp>

#include "Learners/Tabular/Problem.hpp"

namespace quenfold::ulmoq {

/// Who is to read the features.
enum class Consumer {
  trees,  ///< Numbers keep their sizes, and a text is one categorical feature.
  linear  ///< Numbers are standardised, so that a missing one counts as the mean, and a text has indicators.
};

/// An encoder for each feature column of the training examples. A vocabulary keeps the commonest texts, as many as its
/// consumer can afford. Throws an `Error` that names a column that cannot be used.
[[nodiscard]] inferra::FeatureEncoding encodingFor(const Problem& problem, Consumer consumer);

}  // namespace quenfold::ulmoq
