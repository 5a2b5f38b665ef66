#pragma once

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// The values of valid `VxRecommenderMetrics`.
struct _RecommenderMetrics {
  VxDataTable precisionRecall;  ///< As `VxRecommenderMetrics::precisionRecall` describes it.
  bool excludingObserved;       ///< Whether the recommendations left out what each user took in training.
};

/// How well a recommender's items match those that users took, at several cut-offs; or the error that kept that from
/// being measured.
class [[nodiscard]] VxRecommenderMetrics : public _ResultHolder<_RecommenderMetrics> {
 public:
  using _ResultHolder::_ResultHolder;

  /// Valid metrics of that table.
  VxRecommenderMetrics(VxDataTable precisionRecall, bool excludingObserved)
      : _ResultHolder(_ResultType<_RecommenderMetrics>::value({std::move(precisionRecall), excludingObserved})) {}

  /// One row for each distinct user of the test data, in order of first appearance, and each cut-off in the order
  /// given: the user column, "cutoff", "precision" (how many of the user's first that many recommendations the user
  /// took in the test data, over the cut-off), "recall" (the same over the number of those items) and "count" (the
  /// number of distinct items that the user took in the test data). An empty table for invalid metrics.
  [[nodiscard]] VxDataTable precisionRecall() const {
    return isValid() ? _result.get().precisionRecall : VxDataTable();
  }
  /// Whether the recommendations left out what each user took in training; true for invalid metrics.
  [[nodiscard]] bool excludingObserved() const { return isValid() ? _result.get().excludingObserved : true; }
};

}  // namespace quenfold
