#include "Learners/Trees/TreeGrower.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/core.h>

#include <Kembrik/Parallel.hpp>

#include "Learners/Moments.hpp"
#include "Learners/Trees/Booster.hpp"
#include "Learners/Trees/Thresholds.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::TreeEnsemble;

/// Each thread wants at least this many feature values; with fewer, they only wait for each other.
constexpr std::size_t leastValuesForThread = 50'000;
/// XGBoost counts levels in 32 bits, and no tree gets this deep.
constexpr std::size_t deepestTree = 1 << 20;

/// XGBoost reads its settings in single precision, and refuses what over- or underflows there.
std::string settingOf(double number) {
  using Limits = std::numeric_limits<float>;
  return fmt::format("{:.9g}", number == 0 ? 0 : std::clamp<double>(number, 2 * Limits::min(), Limits::max() / 2));
}

/// What is grown for which targets, and how that is put back into the targets' own terms.
class Plan {
 public:
  Plan(const TreeExamples& examples, const TreeOptions& options) : options_(options) {
    if (!classifies()) {
      target_ = momentsOf(examples.numbers);
      means_ = {target_.mean};
      return;
    }
    means_.resize(options.classCount);
    for (const std::uint32_t label : examples.classes) ++means_[label];
    for (double& mean : means_) mean /= static_cast<double>(examples.rowCount());
  }

  [[nodiscard]] bool boosts() const { return options_.method == TreeOptions::Method::boosting; }
  [[nodiscard]] std::size_t treesInRound() const { return options_.classCount > 2 ? options_.classCount : 1; }

  /// Numbers are standardised, so that single precision and XGBoost's least gain suit targets of any size.
  [[nodiscard]] std::vector<float> labelsOf(const TreeExamples& examples) const {
    if (classifies()) return {examples.classes.begin(), examples.classes.end()};
    std::vector<float> labels;
    labels.reserve(examples.rowCount());
    for (const double number : examples.numbers) labels.push_back(static_cast<float>(target_.standardized(number)));
    return labels;
  }

  [[nodiscard]] std::vector<Booster::Setting> settings() const {
    std::vector<Booster::Setting> settings{
        {"max_depth", std::to_string(std::min(options_.maxDepth, deepestTree))},
        {"gamma", settingOf(options_.minLossReduction / target_.spread / target_.spread)},
        {"min_child_weight", settingOf(options_.minChildWeight)},
        {"eta", settingOf(boosts() ? options_.stepSize : 1)},
        {"lambda", boosts() ? "1" : "0"},
        {"subsample", settingOf(options_.rowSubsample)},
        {boosts() ? "colsample_bytree" : "colsample_bynode", settingOf(options_.columnSubsample)},
        {"seed", std::to_string(options_.seed)}};
    if (options_.classCount > 2)
      settings.insert(settings.end(), {{"objective", "multi:softprob"}, {"num_class", std::to_string(treesInRound())}});
    else if (classifies())
      settings.insert(settings.end(), {{"objective", "binary:logistic"}, {"base_score", settingOf(secondShare())}});
    else
      settings.insert(settings.end(), {{"objective", "reg:squarederror"}, {"base_score", "0"}});
    return settings;
  }

  /// The derivatives of the squared error at the mean, where the target of a class is 1 for its rows and otherwise 0.
  /// Trees that are grown on these hold the classes' shares in their leaves.
  [[nodiscard]] std::vector<float> gradientsAtMean(std::span<const float> labels) const {
    std::vector<float> gradients;
    gradients.reserve(labels.size() * treesInRound());
    for (const float label : labels) {
      for (std::size_t output = firstOutput(); output < means_.size(); ++output)
        gradients.push_back(classifies() ? static_cast<float>(means_[output] - (label == output)) : -label);
    }
    return gradients;
  }

  [[nodiscard]] TreeEnsemble ensembleOf(std::vector<inferra::Tree> trees, std::size_t width) const {
    const double factor = target_.spread / static_cast<double>(boosts() ? 1 : options_.rounds);
    for (inferra::Tree& tree : trees) {
      tree.output += firstOutput();
      for (double& score : tree.scores) score *= factor;
    }
    if (!classifies()) return {width, means_, TreeEnsemble::Link::identity, std::move(trees)};
    if (!boosts()) return {width, means_, TreeEnsemble::Link::frequencies, std::move(trees)};
    std::vector<double> baseScores(options_.classCount);
    if (options_.classCount == 2) baseScores[1] = std::log(secondShare() / (1 - secondShare()));
    return {width, std::move(baseScores), TreeEnsemble::Link::softmax, std::move(trees)};
  }

 private:
  [[nodiscard]] bool classifies() const { return options_.classCount > 0; }
  [[nodiscard]] std::uint32_t firstOutput() const { return options_.classCount == 2 ? 1 : 0; }
  /// Where boosting starts for two classes. Odds that are too long would leave it no curvature to work with.
  [[nodiscard]] double secondShare() const { return std::clamp(means_[1], 0.05, 0.95); }

  const TreeOptions& options_;
  Moments target_;
  std::vector<double> means_;
};

/// Before each round, the booster's threads follow the load, as far as `limit` lets them.
class Rounds {
 public:
  Rounds(Booster& booster, kembrik::ThreadLimit& limit, std::size_t most)
      : booster_(booster), limit_(limit), most_(most) {}

  void next() {
    const std::size_t before = limit_.threads();
    if (const std::size_t threads = limit_.follow(most_); threads != before) booster_.setThreads(threads);
  }

 private:
  Booster& booster_;
  kembrik::ThreadLimit& limit_;
  std::size_t most_;
};

/// Returns how many of the rounds are to be kept.
std::size_t boost(Booster& booster, Rounds& rounds, const TreeOptions& options) {
  std::size_t bestRound = 0;
  double bestLoss = 0;
  for (std::size_t round = 1; round <= options.rounds; ++round) {
    rounds.next();
    booster.boost();
    if (options.onRound) options.onRound(round);
    if (options.earlyStoppingRounds == 0) continue;
    if (const double loss = booster.loss(); round == 1 || loss < bestLoss) {
      bestRound = round;
      bestLoss = loss;
    } else if (round - bestRound >= options.earlyStoppingRounds) {
      break;
    }
  }
  return options.earlyStoppingRounds == 0 ? options.rounds : bestRound;
}

std::size_t average(Booster& booster, Rounds& rounds, std::vector<float> gradients, const TreeOptions& options) {
  std::vector<float> curvatures(gradients.size(), 1);
  for (std::size_t round = 1; round <= options.rounds; ++round) {
    rounds.next();
    booster.boost(gradients, curvatures);
    if (options.onRound) options.onRound(round);
  }
  return options.rounds;
}

}  // namespace

TreeEnsemble growTrees(const TreeExamples& examples, const TreeOptions& options) {
  // XGBoost's loops divide their work evenly among the threads that they start, so each waits for the slowest: they
  // get no more threads than this caller's share of the idle processors, taken anew before each round.
  const std::size_t most = 1 + examples.rowCount() * examples.width() / leastValuesForThread;
  kembrik::ThreadLimit limit(std::min(most, kembrik::freeThreadCount()));
  const Plan plan(examples, options);
  const std::vector<float> labels = plan.labelsOf(examples);
  Booster booster(examples, labels, options.categoricalFeatures, plan.settings());
  if (options.earlyStoppingRounds > 0 && options.validation)
    booster.watch(*options.validation, plan.labelsOf(*options.validation));

  Rounds following(booster, limit, most);
  const std::size_t rounds = plan.boosts() ? boost(booster, following, options)
                                           : average(booster, following, plan.gradientsAtMean(labels), options);
  std::vector<inferra::Tree> trees = booster.trees();
  trees.resize(rounds * plan.treesInRound());
  centerThresholds(trees, examples);
  return plan.ensembleOf(std::move(trees), examples.width());
}

}  // namespace quenfold::ulmoq
