#pragma once

#include <vector>

#include <quenfold/Models/Tasks/ImageClassification/_ImageClassifierParameters.hpp>
#include <quenfold/Models/_TrainingOption.hpp>

namespace quenfold {

/// The parameters as the model road takes them, without the validation. It announces the extractor and the
/// augmentations, and throws `QuenfoldError` for an empty output name or a revision that is not supported.
[[nodiscard]] std::vector<_TrainingOption> validateAndConvertParameters(const _ImageClassifierParameters& parameters);

}  // namespace quenfold
