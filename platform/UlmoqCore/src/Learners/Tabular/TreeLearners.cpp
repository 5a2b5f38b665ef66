/*
 * Turns options into a function that grows one tree, a forest or boosted trees. The three share
 * one set of settings: a single tree is the base, many trees add rounds and subsampling, and
 * boosting changes the method on top. A fit encodes the training rows, and the validation rows too
 * if early stopping needs them, and hands the grower views of both. The views point into objects
 * local to the fit, which therefore have to live until the growing is done.
 */
#include "Learners/Tabular/TreeLearners.hpp"

#include <algorithm>
#include <limits>

#include "Learners/Progress.hpp"
#include "Learners/Tabular/EncodedTable.hpp"
#include "Learners/Tabular/Encoding.hpp"
#include "Learners/TrainingData.hpp"
#include "Learners/Trees/TreeGrower.hpp"

namespace quenfold::ulmoq {
namespace {

using Kind = inferra::FeatureEncoder::Kind;

/// Examples in the form that suits their features: sparse if there is a bag among them, otherwise dense.
class EncodedExamples {
 public:
  EncodedExamples(const inferra::FeatureEncoding& encoding, Examples examples)
      : examples_(std::move(examples)), width_(widthOf(encoding)) {
    // Encodes the member, since the parameter has been moved from by now.
    const EncodedTable table(encoding, examples_.table);
    if (std::ranges::count(encoding, Kind::bag, &inferra::FeatureEncoder::kind) > 0)
      sparse_ = table.sparse();
    else
      dense_ = table.dense();
  }

  // The view refers to this object's rows, classes and numbers and must not outlive it.
  [[nodiscard]] TreeExamples view() const {
    if (sparse_) return {&*sparse_, examples_.classes, examples_.numbers};
    return {DenseRows{dense_, width_}, examples_.classes, examples_.numbers};
  }

 private:
  Examples examples_;
  std::size_t width_;
  RawVector<float> dense_;
  std::optional<inferra::SparseRows> sparse_;
};

// Gives the positions of categorical features among the encoded columns, not among the table's.
// Encoders of widths 1, 5 and 1 start at 0, 1 and 6. A category with an empty vocabulary is left
// out.
std::vector<std::size_t> categoricalFeaturesOf(const inferra::FeatureEncoding& encoding) {
  std::vector<std::size_t> features;
  for (std::size_t first = 0; const inferra::FeatureEncoder& encoder : encoding) {
    if (encoder.kind() == Kind::category && !encoder.vocabulary().empty()) features.push_back(first);
    first += encoder.width();
  }
  return features;
}

/// The validation rows that have a loss: a label that the training lacks has none.
std::optional<EncodedExamples> watchedExamples(const Problem& problem, const inferra::FeatureEncoding& encoding) {
  if (!problem.validation) return std::nullopt;
  const Examples& all = *problem.validation;
  // Labels are numbered from 0, so with 3 labels a row of class 3 or above is dropped. A regressor
  // keeps every row.
  const Rows rows = rowsWhere(all.table.rowCount(), [&](std::size_t row) {
    return !problem.isClassification() || all.classes[row] < problem.labels.size();
  });
  // With no row left there is no loss to watch, so the fit goes on as if it had no validation
  // rows.
  if (rows.empty()) return std::nullopt;
  return aboutValidation([&] { return std::optional<EncodedExamples>(std::in_place, encoding, all.take(rows)); });
}

inferra::TabularPredictor fitTrees(const Problem& problem, TreeOptions settings) {
  Progress progress("Growing trees", settings.rounds);
  inferra::FeatureEncoding encoding = encodingFor(problem, Consumer::trees);
  const EncodedExamples training(encoding, problem.training);
  // Without early stopping the validation rows are not even encoded here.
  const auto watched = settings.earlyStoppingRounds > 0 ? watchedExamples(problem, encoding) : std::nullopt;
  if (watched) settings.validation = watched->view();
  // This is 0 for a regressor.
  settings.classCount = problem.labels.size();
  settings.categoricalFeatures = categoricalFeaturesOf(encoding);
  settings.onRound = [&](std::size_t) { progress.advance(); };
  // The encoding may be moved from before `growTrees` runs, which needs only the encoded rows and
  // the positions taken above.
  return {problem.target, problem.labels, std::move(encoding), growTrees(training.view(), settings)};
}

Fit fitOf(const TreeOptions& settings) {
  return [settings](const Problem& problem) { return fitTrees(problem, settings); };
}

TreeOptions singleTree(Options& options) {
  using Seeds = std::numeric_limits<std::int64_t>;
  // The average over a single round is that tree itself, so one tree needs no method of its own.
  return {.method = TreeOptions::Method::averaging,
          .rounds = 1,
          .maxDepth = static_cast<std::size_t>(options.integer("max_depth", 6, 1)),
          .minLossReduction = options.real("min_loss_reduction", 0, nonNegative),
          .minChildWeight = options.real("min_child_weight", 0.1, nonNegative),
          .seed = options.integer("random_seed", 42, Seeds::min(), Seeds::max())};
}

// Replaces the single round of `singleTree` and lets each tree see a share of the rows and
// columns. The default share is 1 for boosting and 0.8 for a forest.
TreeOptions manyTrees(Options& options, double defaultSubsample) {
  TreeOptions settings = singleTree(options);
  settings.rounds = static_cast<std::size_t>(options.integer("max_iterations", 10, 1));
  settings.rowSubsample = options.real("row_subsample", defaultSubsample, positiveFraction);
  settings.columnSubsample = options.real("column_subsample", defaultSubsample, positiveFraction);
  return settings;
}

}  // namespace

Fit boostedTrees(Options& options) {
  TreeOptions settings = manyTrees(options, 1);
  settings.method = TreeOptions::Method::boosting;
  settings.stepSize = options.real("step_size", 0.3, positiveFraction);
  // The default of 0 turns early stopping off.
  settings.earlyStoppingRounds = static_cast<std::size_t>(options.integer("early_stopping_rounds", 0, 0));
  return fitOf(settings);
}

Fit randomForest(Options& options) { return fitOf(manyTrees(options, 0.8)); }

// Leaves "max_iterations" and the subsampling options unread, as they belong to many trees.
Fit decisionTree(Options& options) { return fitOf(singleTree(options)); }

}  // namespace quenfold::ulmoq
