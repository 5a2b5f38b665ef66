#include "Learners/Text/SparseLogisticSolver.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include <Kembrik/Random.hpp>

#include "Learners/Progress.hpp"

// Each example holds a belief, a distribution over the labels, and the weights are always
//   cost * sum over the examples of vector * (truth - belief).
// At the optimum each belief is what the model predicts. A step makes that so for one example.

namespace quenfold::ulmoq {
namespace {

constexpr int mostPasses = 50;
/// A label whose belief would move its own score by less than this is not believed at all.
constexpr double negligible = 0.01;

struct Share {
  std::uint32_t label;
  float amount;
};

/// The positive u for which u + log u = x: Wright's omega function.
double omega(double x) {
  double u = x > 1 ? x - std::log(x) : std::log1p(std::exp(x));
  for (int step = 0; step < 2; ++step) u *= (1 + x - std::log(u)) / (1 + u);
  return u;
}

/// The distribution b that equals softmax(scores - stiffness * b).
///
/// With u = stiffness * b this reads u + log u = score - level, and Newton's method raises the level, from where the
/// best label has it all, until the u add up to the stiffness.
std::vector<Share> settledBelief(std::span<const float> scores, double stiffness) {
  constexpr int mostSteps = 30;
  const double highest = std::ranges::max(scores);
  const double least = std::min(negligible, 0.1 / static_cast<double>(scores.size()));
  const double margin = least + std::log(least);
  double level = highest - stiffness - std::log(stiffness);

  std::vector<Share> belief;
  double total = 0;
  for (int step = 0; step < mostSteps; ++step) {
    belief.clear();
    total = 0;
    double slope = 0;
    for (std::uint32_t label = 0; label < scores.size(); ++label) {
      if (scores[label] - level < margin) continue;
      const double u = omega(scores[label] - level);
      belief.push_back({label, static_cast<float>(u)});
      total += u;
      slope += u / (1 + u);
    }
    if (total - stiffness < least) break;
    level += (total - stiffness) / slope;
  }
  for (Share& share : belief) share.amount = static_cast<float>(share.amount / total);
  return belief;
}

class Solver {
 public:
  Solver(const TextLabels& labels, std::size_t dimension, double cost)
      : cost_(static_cast<float>(cost)),
        weights_(dimension, labels.count),
        scores_(labels.count),
        change_(labels.count) {
    for (const std::uint32_t label : labels.ofText) beliefs_.push_back({{label, 1}});
  }

  /// Settles the belief of one example, and returns how much of it moved.
  double step(std::size_t example, std::span<const inferra::Term> terms) {
    std::ranges::fill(scores_, 0.0f);
    float stiffness = 0;
    for (const auto [row, value] : terms) {
      inferra::addScaled(scores_, weights_[row], value);
      stiffness += cost_ * value * value;
    }

    std::vector<Share>& belief = beliefs_[example];
    std::ranges::fill(change_, 0.0f);
    for (const auto [label, amount] : belief) {
      scores_[label] += stiffness * amount;
      change_[label] = amount;
    }
    belief = settledBelief(scores_, stiffness);
    for (const auto [label, amount] : belief) change_[label] -= amount;

    for (const auto [row, value] : terms) inferra::addScaled(weights_[row], change_, cost_ * value);
    double moved = 0;
    for (const float amount : change_) moved += std::max(amount, 0.0f);
    return moved;
  }

  /// How much of an example's belief is not on `label`.
  [[nodiscard]] double doubt(std::size_t example, std::uint32_t label) const {
    const auto found = std::ranges::find(beliefs_[example], label, &Share::label);
    return found == beliefs_[example].end() ? 1 : 1 - found->amount;
  }

  [[nodiscard]] inferra::Grid weights() && { return std::move(weights_); }

 private:
  float cost_;
  inferra::Grid weights_;
  std::vector<std::vector<Share>> beliefs_;
  std::vector<float> scores_;
  std::vector<float> change_;
};

}  // namespace

inferra::Grid solveSparseLogistic(std::span<const std::vector<inferra::Term>> examples, const TextLabels& labels,
                                  std::size_t dimension, double cost, double tolerance) {
  Solver solver(labels, dimension, cost);
  std::vector<std::size_t> order(examples.size());
  std::iota(order.begin(), order.end(), 0);
  Progress progress("Training", mostPasses);
  for (int pass = 0; pass < mostPasses; ++pass) {
    kembrik::Random(pass).shuffle(order);
    double moved = 0, doubt = 0;
    for (const std::size_t example : order) {
      moved += solver.step(example, examples[example]);
      doubt += solver.doubt(example, labels.ofText[example]);
    }
    if (moved <= tolerance * doubt) break;
    progress.advance();
  }
  return std::move(solver).weights();
}

}  // namespace quenfold::ulmoq
