/*
 * Turns options into a function that fits one linear model to a table. The options are read and
 * checked at once, and the function keeps a copy of the settings, so the data is touched only when
 * it is called. A fit encodes the training rows, chooses the solver's method by the amount of
 * work, and minimises a squared loss for numbers or a softmax or hinge loss for classes. The
 * encoding then goes into the predictor beside the weights, which have a meaning only for inputs
 * encoded in that way.
 */
#include "Learners/Tabular/LinearLearners.hpp"

#include <algorithm>
#include <cmath>

#include "Learners/Linear/Calibration.hpp"
#include "Learners/Linear/LinearSolver.hpp"
#include "Learners/Moments.hpp"
#include "Learners/Progress.hpp"
#include "Learners/Tabular/EncodedTable.hpp"
#include "Learners/Tabular/Encoding.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::LinearModel;

/// Up to this many multiplications for a sweep over the examples, the many sweeps of a Newton step are affordable.
constexpr std::size_t mostWorkForNewton = 500'000'000;
/// Larger penalties change nothing, except that their products overflow.
constexpr double largestPenalty = 1e50;
/// From a larger first step, the line search would not find its way back.
constexpr Bounds stepSizes{.low = 0, .high = 1000, .excludesLow = true};

struct Settings {
  LinearOptions solver;
  bool rescales;
  bool usesHinge = false;
};

/// For each feature, what its weight is multiplied by to give that of the unscaled input.
std::vector<double> factorsOf(const inferra::FeatureEncoding& encoding) {
  std::vector<double> factors;
  for (const inferra::FeatureEncoder& encoder : encoding) {
    const std::size_t end = factors.size() + encoder.width();
    for (const inferra::Scaling& scaling : encoder.scalings())
      factors.push_back(std::min(scaling.factor, largestPenalty));
    // Inputs without a scaling get the factor 1, so that positions stay in step with the encoded
    // inputs. An encoder of width 3 with one scaling of factor 2 adds 2, 1, 1.
    factors.resize(end, 1);
  }
  return factors;
}

/// Fits standardised targets, so that the tolerance means the same for any unit.
LinearModel fitNumbers(const Design& design, std::vector<double> targets, LinearOptions solver) {
  const Moments moments = momentsOf(targets);
  for (double& target : targets) target = moments.standardized(target);
  // Dividing the targets by their spread divides the squared loss by its square but the weights by
  // the spread itself, so the L1 penalty must shrink by the spread to keep its balance, and the L2
  // penalty needs no change. With a spread of 4, a penalty of 2 becomes 0.5.
  solver.l1 = std::min(solver.l1 / moments.spread, largestPenalty);
  return fitLinear(design, SquaredLoss(targets), solver).scaled(moments.spread, moments.mean);
}

LinearModel fitRows(const Problem& problem, const inferra::SparseRows& rows, const Settings& settings) {
  const SparseDesign design(rows);
  const std::vector<std::uint32_t>& classes = problem.training.classes;
  if (!problem.isClassification()) return fitNumbers(design, problem.training.numbers, settings.solver);
  if (!settings.usesHinge) return fitLinear(design, SoftmaxLoss(classes, problem.labels.size()), settings.solver);
  // The margins are calibrated on the same rows that the weights were fitted to, not on the
  // validation rows.
  return calibrated(fitLinear(design, HingeLoss(classes, problem.labels.size()), settings.solver), rows, classes);
}

// Takes its settings by value, because it adds factors, a method and a callback that belong to
// this one fit.
inferra::TabularPredictor fitProblem(const Problem& problem, Settings settings) {
  Progress progress("Fitting weights", settings.solver.maxIterations);
  inferra::FeatureEncoding encoding = encodingFor(problem, Consumer::linear);
  const inferra::SparseRows rows = EncodedTable(encoding, problem.training.table).sparse();
  const std::vector<double> factors = factorsOf(encoding);
  if (!settings.rescales) settings.solver.penaltyScales = factors;
  // A regressor has no labels and counts as one output. With 10 million stored values, 50 classes
  // still get Newton steps, while 51 leave the solver's default method.
  if (rows.values.size() * std::max<std::size_t>(problem.labels.size(), 1) <= mostWorkForNewton)
    settings.solver.method = LinearOptions::Method::newton;
  settings.solver.onIteration = [&](std::size_t, double loss) {
    progress.advance(1, fmt::format("loss {:.4g}", loss));
  };
  // The braces are evaluated from left to right, so the encoding may be moved from before
  // `fitRows` runs. That is why `fitRows` gets the finished rows and not the encoding.
  return {problem.target, problem.labels, std::move(encoding), fitRows(problem, rows, settings)};
}

Settings commonSettings(Options& options, std::int64_t defaultIterations) {
  return {.solver = {.maxIterations = static_cast<std::size_t>(options.integer("max_iterations", defaultIterations, 1)),
                     .tolerance = options.real("convergence_threshold", 0.01, nonNegative)},
          .rescales = options.integer("feature_rescaling", 1, 0, 1) == 1};
}

Fit fitOf(const Settings& settings) {
  return [settings](const Problem& problem) { return fitProblem(problem, settings); };
}

}  // namespace

Fit linearRegression(Options& options) {
  Settings settings = commonSettings(options, 10);
  settings.solver.l1 = std::min(options.real("l1_penalty", 0, nonNegative), largestPenalty);
  settings.solver.l2 = std::min(options.real("l2_penalty", 0.01, nonNegative), largestPenalty);
  settings.solver.stepSize = options.real("step_size", 1, stepSizes);
  return fitOf(settings);
}

Fit supportVectorMachine(Options& options) {
  Settings settings = commonSettings(options, 11);
  // The option is the price of a margin error, so a larger one means weaker regularisation: 4
  // gives an L2 penalty of 0.25. The cap catches tiny values, such as 1e-60.
  settings.solver.l2 = std::min(1 / options.real("penalty", 1, positive), largestPenalty);
  settings.usesHinge = true;
  return fitOf(settings);
}

}  // namespace quenfold::ulmoq
