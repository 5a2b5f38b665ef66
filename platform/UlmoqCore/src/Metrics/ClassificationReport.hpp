#pragma once

#include "Calls/Parameters.hpp"
#include "Metrics/RowLabels.hpp"

namespace quenfold::ulmoq {

/// Compares predictions with the true labels, which may include some that the classifier does not know.
///
/// - "accuracy" and "number_of_examples".
/// - "confusion_matrix": "class", "predicted_class" and "count" of each pair that occurs.
/// - "report_by_class": "class", "precision", "recall", "f1_score" and "support" of each class that occurs on either
///   side. A share of nothing is zero.
/// - "precision", "recall" and "f1_score": with two classes those of the second, otherwise the means of that table.
/// - Given probabilities, "log_loss"; and unless all rows are of one class "auc" and "roc_curve" (see `RocCurves`).
///
/// The probabilities cost a sort for each class, so leave them out of a report that only fills a model's fields.
/// Throws `Error` if there are no rows, their numbers differ, or `rowLabelsOf` refuses the labels.
[[nodiscard]] Parameters classificationReport(const Column& truth, const ClassPredictions& predictions);

}  // namespace quenfold::ulmoq
