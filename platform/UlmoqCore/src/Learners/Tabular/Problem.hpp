#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <Inferra/TabularPredictor.hpp>

#include "Calls/Parameters.hpp"
#include "Learners/Options.hpp"

namespace quenfold::ulmoq {

enum class Task { classification, regression };

/// Rows whose targets have been checked.
struct Examples {
  /// The feature columns and the target column.
  Table table;
  /// For each row of a classifier, the number of its label. It is beyond them if the training does not have the label.
  std::vector<std::uint32_t> classes;
  /// For each row of a regressor, its target.
  std::vector<double> numbers;

  [[nodiscard]] Examples take(std::span<const Row> rows) const;
};

/// What a tabular learner is asked to learn.
struct Problem {
  std::string target;
  std::vector<std::string> features;
  /// Empty for a regressor.
  inferra::Labels labels;
  Examples training;
  std::optional<Examples> validation;

  [[nodiscard]] bool isClassification() const { return labels.size() > 0; }
};

/// Reads "data", "target", "validation_data" and the option "features", which defaults to all other columns. With
/// "auto", a table of 50 rows or more gives a tenth of them for validation, and from 200 rows on a twentieth, but a
/// classifier keeps one of them for each class that they would hold out whole; a list of row numbers holds those rows
/// of "data" out. Either way every row of "data" is checked before any is held out, so that an `Error` names the
/// caller's row.
[[nodiscard]] Problem problemOf(const Parameters& arguments, Options& options, Task task);

/// A learner whose options have been read.
using Fit = std::function<inferra::TabularPredictor(const Problem&)>;

}  // namespace quenfold::ulmoq
