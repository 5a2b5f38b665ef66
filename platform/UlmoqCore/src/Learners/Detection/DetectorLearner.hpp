#pragma once

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// Trains the kind "object_recognizer" on the images of "data", as Metrics/Annotations.hpp lays them out.
///
/// Its "options" are "max_iterations" and "batch_size". A table under "validation_data" has the columns of "data", as
/// do those for "predict" and "evaluate"; "auto" holds nothing out.
[[nodiscard]] std::unique_ptr<TrainedModel> learnObjectDetector(const Parameters& arguments);

}  // namespace quenfold::ulmoq
