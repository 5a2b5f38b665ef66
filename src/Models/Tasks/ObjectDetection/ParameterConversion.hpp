#pragma once

#include <string>
#include <vector>

#include <quenfold/Models/Tasks/ObjectDetection/_ObjectDetectorParameters.hpp>
#include <quenfold/Models/_TrainingOption.hpp>

namespace quenfold {

/// The parameters as the model road takes them, without the validation: the two columns, then the numbers that are
/// given. Nothing is checked here; the learner refuses what it cannot use.
[[nodiscard]] std::vector<_TrainingOption> validateAndConvertParameters(const _ObjectDetectorParameters& parameters,
                                                                        const std::string& imageColumn,
                                                                        const std::string& annotationColumn);

}  // namespace quenfold
