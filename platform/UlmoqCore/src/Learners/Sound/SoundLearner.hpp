#pragma once

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// Trains a "sound_classifier": a standardised logistic regression on the feature prints of windows of sound, which
/// stand in the column "audio_feature" of "data", against the labels in its column "target".
///
/// "options" holds "max_iterations" and "model", the kind of feature print, of which there is only "vggish". The
/// features are never chosen for the caller: "validation_data" "auto" means no validation.
[[nodiscard]] std::unique_ptr<TrainedModel> learnSoundClassifier(const Parameters& arguments);

}  // namespace quenfold::ulmoq
