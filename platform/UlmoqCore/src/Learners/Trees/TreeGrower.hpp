#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include <Inferra/SparseRows.hpp>
#include <Inferra/TreeEnsemble.hpp>

#include "Learners/DenseRows.hpp"

namespace quenfold::ulmoq {

/// Views of examples and their targets. A feature is finite or missing: NaN, or left out of a sparse row.
struct TreeExamples {
  std::variant<DenseRows, const inferra::SparseRows*> rows;
  std::span<const std::uint32_t> classes;  ///< The targets of a classifier.
  std::span<const double> numbers;         ///< The targets of a regressor.

  [[nodiscard]] std::size_t rowCount() const { return classes.size() + numbers.size(); }
  [[nodiscard]] std::size_t width() const {
    return rows.index() == 0 ? std::get<DenseRows>(rows).width : std::get<const inferra::SparseRows*>(rows)->width;
  }

  /// Calls `visit(feature, value)` for all that the rows hold, NaNs included.
  template <class Visit>
  void forEachValue(const Visit& visit) const {
    if (const auto* dense = std::get_if<DenseRows>(&rows)) {
      for (std::size_t row = 0; row < dense->rowCount(); ++row)
        for (std::size_t feature = 0; const float value : dense->row(row)) visit(feature++, value);
    } else {
      const inferra::SparseRows& sparse = *std::get<const inferra::SparseRows*>(rows);
      for (std::size_t entry = 0; const float value : sparse.values) visit(sparse.indices[entry++], value);
    }
  }
};

struct TreeOptions {
  enum class Method {
    boosting,  ///< Each round corrects the ones before it.
    averaging  ///< Rounds are independent: a forest, or with one round a single tree.
  };

  Method method = Method::boosting;
  /// Zero for a regressor, otherwise at least two.
  std::size_t classCount = 0;
  /// A round grows one tree for each class, or a single one for two classes or a number.
  std::size_t rounds = 10;
  /// A tree also stops where its histograms would pass 4 GB: with 30 continuous features, at about 17,000 leaves.
  std::size_t maxDepth = 6;
  double minLossReduction = 0;
  double minChildWeight = 0.1;
  /// What boosting scales each tree by.
  double stepSize = 0.3;
  /// The share of the rows that each tree sees.
  double rowSubsample = 1;
  /// The share of the features that each boosted tree, or each split of a forest, may choose from.
  double columnSubsample = 1;
  std::int64_t seed = 42;
  /// Unless zero, boosting ends after this many rounds in which the loss has not improved, and keeps the best ones. The
  /// loss is that of `validation`, or without it that of the training examples.
  std::size_t earlyStoppingRounds = 0;
  std::optional<TreeExamples> validation;
  /// The features that hold whole numbers below `inferra::Tree::mostCategories`, whose order means nothing.
  std::vector<std::size_t> categoricalFeatures;
  /// Told the number of finished rounds.
  std::function<void(std::size_t)> onRound;
};

/// Grows trees on at least one example. The same seed gives the same trees. Throws `Error`.
///
///     inferra::TreeEnsemble trees = growTrees({DenseRows{features, width}, classes}, {.classCount = 6, .rounds = 50});
///     std::vector<double> probabilities = trees.predict(features);
[[nodiscard]] inferra::TreeEnsemble growTrees(const TreeExamples& examples, const TreeOptions& options);

}  // namespace quenfold::ulmoq
