#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_ActivityDataSource.hpp>

namespace quenfold {

/// `VxActivityClassifier::ModelParameters`. Absent numbers are not sent, and the core checks those that are.
///
///     VxActivityClassifier::ModelParameters parameters{.validationDataSource = source, .predictionWindowSize = 50};
struct _ActivityClassifierParameters {
  /// Recordings to validate on, shaped like the training table. Unused if there is a `validationDataSource`.
  std::optional<VxDataTable> validationData = std::nullopt;
  /// Recordings to validate on, read like the training source. Without either, whole sessions of the training data
  /// are held out if there are enough of them.
  std::optional<_ActivityDataSource> validationDataSource = std::nullopt;
  /// The steps of the solver.
  std::optional<std::int64_t> maximumIterations = 10;
  /// Checked, but of no effect: the solver sees all windows in every step.
  std::optional<std::int64_t> batchSize = 32;
  /// The samples in a window, which gets one prediction.
  std::optional<std::int64_t> predictionWindowSize = 100;

  /// Three lines: "Batch Size: ", "Max Iterations: " and "Prediction Window: ", each with Optional(n) or nil.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }
};

}  // namespace quenfold
