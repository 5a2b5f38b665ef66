#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>

#include <quenfold/Models/VxClassifierMetrics.hpp>

namespace quenfold {

/// How often a word tagger gives tokens their right labels, or the error that prevented knowing it.
struct VxWordTaggerMetrics {
  /// Metrics that carry `error`.
  explicit VxWordTaggerMetrics(const QuenfoldError& error) : _metrics(error) {}
  /// Wraps a classifier's metrics on the single tokens.
  explicit VxWordTaggerMetrics(VxClassifierMetrics metrics) : _metrics(std::move(metrics)) {}

  /// The share of the tokens that were given the wrong label, from 0 to 1; -1 for invalid metrics.
  [[nodiscard]] double taggingError() const { return _metrics.classificationError(); }
  /// A row for each pair of labels that occurs: "True Label", "Predicted" and "Count". Empty for invalid metrics.
  [[nodiscard]] VxDataTable confusion() const { return _metrics.confusion(); }
  /// A row for each label: "class", "precision" and "recall". Empty for invalid metrics.
  [[nodiscard]] VxDataTable precisionRecall() const { return _metrics.precisionRecall(); }
  /// Whether the metrics are known.
  [[nodiscard]] bool isValid() const { return _metrics.isValid(); }
  /// The error that prevented them, if one did.
  [[nodiscard]] std::optional<QuenfoldError> error() const { return _metrics.error(); }

  /// The accuracy, the confusion matrix, and each label's precision and recall; or the reason of the error.
  [[nodiscard]] std::string description() const { return _metrics.description(); }
  /// The accuracy alone, or the reason of the error.
  [[nodiscard]] std::string debugDescription() const { return _metrics.debugDescription(); }
  /// As the classifier's metrics show themselves.
  [[nodiscard]] std::any trellenDescription() const { return _metrics.trellenDescription(); }

  VxClassifierMetrics _metrics;  ///< The metrics of the single tokens.
};

}  // namespace quenfold
