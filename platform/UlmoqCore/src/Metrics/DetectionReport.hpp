#pragma once

#include <span>
#include <string>
#include <vector>

#include "Calls/Parameters.hpp"
#include "Metrics/AveragePrecision.hpp"

namespace quenfold::ulmoq {

/// "average_precision" and "average_precision_50" by label, and their means "mean_average_precision" and
/// "mean_average_precision_50". It covers those of `labels` that some image shows; without any, the means are 0.
[[nodiscard]] Parameters detectionReport(std::span<const std::string> labels,
                                         std::span<const std::vector<LabeledBox>> truth,
                                         std::span<const std::vector<inferra::Detection>> found);

/// The toolkit function "evaluation.compute_object_detection_metrics": the `detectionReport` of the column
/// "prediction" against the annotations in "data". "classes", in "options", limits it to those labels unless it is
/// empty.
[[nodiscard]] Variant computeDetectionMetrics(const Parameters& arguments);

}  // namespace quenfold::ulmoq
