#pragma once

#include <optional>

#include "Metrics/RowLabels.hpp"
#include "Tables/Table.hpp"

namespace quenfold::ulmoq {

/// How well the probabilities tell each class from the rest. Of two classes, only the second has a curve.
struct RocCurves {
  /// "class", "threshold", "fpr" and "tpr": the shares of the other rows and of the class's own whose probability is at
  /// least the threshold. Each curve runs from (0, 0), at an infinite threshold, to (1, 1) in about 1000 points at
  /// most.
  Table points;
  /// The exact area under the curves, on average.
  double meanArea;
};

/// The curves of those predicted classes that some rows have and some do not; nothing if there is no such class. The
/// labels of `truth` start with those of `predictions`.
[[nodiscard]] std::optional<RocCurves> rocCurvesOf(const RowLabels& truth, const ClassPredictions& predictions);

}  // namespace quenfold::ulmoq
