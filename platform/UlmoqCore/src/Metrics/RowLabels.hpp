#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Tables/Column.hpp"

namespace quenfold::ulmoq {

/// Rows, each with one of a number of classes.
struct RowLabels {
  List labels;                       ///< Distinct, and all integers or all texts.
  std::vector<std::uint32_t> ofRow;  ///< For each row, the position of its label.

  /// The label of each row.
  [[nodiscard]] Column column() const;
};

/// The classes of a column of labels: those that are `known`, in their order, then the others in rising order. Throws
/// `Error` if a cell is missing, or the cells are not all integers or all texts, as the known ones are.
[[nodiscard]] RowLabels rowLabelsOf(const Column& labels, const List& known = {});

/// What a classifier says about rows.
struct ClassPredictions {
  RowLabels chosen;
  /// For each row, one for each label. Empty if the classifier gives none.
  std::vector<double> probabilities;

  /// Chooses the most probable label for each row.
  [[nodiscard]] static ClassPredictions mostProbable(List labels, std::vector<double> probabilities);
};

}  // namespace quenfold::ulmoq
