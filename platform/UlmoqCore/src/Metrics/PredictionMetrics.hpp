#pragma once

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {

/// The toolkit function "evaluation.compute_classifier_metrics": the `classificationReport` of predictions that were
/// made elsewhere.
///
/// The true labels are the column of "data" that "target" names. "prediction" is a column with, for each row, a
/// dictionary of probabilities by label; a label left out has none. "classes", in "options", gives the order of the
/// classes and so settles ties; those it does not name follow in rising order.
[[nodiscard]] Variant computeClassifierMetrics(const Parameters& arguments);

}  // namespace quenfold::ulmoq
