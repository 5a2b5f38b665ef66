#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <Kembrik/Unicode.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

inline constexpr const char* ruleLine = "----------------------------------\n";

/// The values of valid `VxClassifierMetrics`, and their texts. The tables may be whatever a caller has made of them.
struct _ClassifierMetrics {
  using LabelIndex = std::map<std::string, std::size_t, kembrik::CanonicalLess>;

  double classificationError;
  VxDataTable confusion;
  VxDataTable precisionRecall;
  std::int64_t numberOfExamples;
  double precision;
  double auc;
  double recall;
  double f1Score;
  double logLoss;
  VxDataTable rocCurve;

  /// `numberOfExamples`, or if that is not positive, the sum of it and the counts of the confusion table.
  [[nodiscard]] std::optional<std::int64_t> numExamples() const;
  /// The true labels as texts, numbered in order of first appearance, and after them those that were only predicted.
  [[nodiscard]] LabelIndex getLabelDict() const;

  [[nodiscard]] std::string accuracyDescription() const;
  [[nodiscard]] std::string trellenTrainAccuracyDescription() const;
  [[nodiscard]] std::string trellenValidationAccuracyDescription() const;
  [[nodiscard]] std::string confusionMatrixDescription() const;
  [[nodiscard]] std::string precisionRecallDescription() const;
};

}  // namespace quenfold
