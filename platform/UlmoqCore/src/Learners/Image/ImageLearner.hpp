#pragma once

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// Trains an "image_classifier": a logistic regression on the features of the images whose locations stand in the
/// column "image_column_name" of "data", against the labels in its column "target".
///
/// "options" holds "max_iterations". "_opts" holds "augmentation_options", and "model", which is "nimbrel" or "custom".
/// A custom extractor is the network in the file "vxmodel_path", up to the tensor "vxmodel_feature_layer_output_name".
[[nodiscard]] std::unique_ptr<TrainedModel> learnImageClassifier(const Parameters& arguments);

}  // namespace quenfold::ulmoq
