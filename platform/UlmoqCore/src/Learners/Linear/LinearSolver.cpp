#include "Learners/Linear/LinearSolver.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {
namespace {

using Vector = Eigen::ArrayXd;

constexpr std::size_t rememberedSteps = 10;
constexpr std::size_t mostInnerSteps = 200;
/// Up to this many parameters, the second derivatives may be held as a matrix and factorised.
constexpr std::size_t mostDirectParameters = 2048;
/// What the work costs, in multiplications of those that form the second derivatives: a sweep costs about this much for
/// each entry besides its multiplications, so does forming them for each pair of entries in a row, and a blocked
/// factorisation this much for each of its multiplications.
constexpr double entryCost = 8, pairCost = 4, factorisingCost = 0.35;
/// A Newton step is solved for until its residual has shrunk to this share.
constexpr double roughResidual = 0.02;
constexpr double exactResidual = 1e-8;
/// How a proximal step's estimate of the curvature eases off after each success.
constexpr double relaxation = 0.9;
constexpr int mostHalvings = 30;
/// A step must bring this share of the decrease that its slope promises.
constexpr double sufficientDecrease = 1e-4;
/// A relative decrease below this is rounding.
constexpr double leastDecrease = 1e-12;
/// Keeps the curvature positive where the objective is flat, as a share of the typical one.
constexpr double damping = 1e-9;

std::span<const double> spanOf(const Vector& vector) {
  return {vector.data(), static_cast<std::size_t>(vector.size())};
}
std::span<double> spanOf(Vector& vector) { return {vector.data(), static_cast<std::size_t>(vector.size())}; }
double dot(const Vector& left, const Vector& right) { return (left * right).sum(); }

/// Each number moved towards zero by its `amount`, but not beyond.
Vector shrunk(const Vector& numbers, const Vector& amounts) { return numbers - numbers.min(amounts).max(-amounts); }

struct Point {
  Vector parameters;
  double value;
  Vector gradient;  ///< Of the smooth part: all but the L1 penalty.
};

class Objective {
 public:
  Objective(const Design& design, const Loss& loss, const LinearOptions& options)
      : design_(design), loss_(loss), rowWeights_(options.rowWeights), outputs_(loss.outputCount()) {
    std::vector<double> squareSums = design.squareSums();
    squareSums.push_back(static_cast<double>(design.rowCount()));
    l1_ = l2_ = diagonal_ = Vector::Zero(static_cast<Eigen::Index>(squareSums.size() * outputs_));
    for (Eigen::Index index = 0; index < size(); ++index) {
      const std::size_t feature = static_cast<std::size_t>(index) / outputs_;
      const double scale = feature == design.width()       ? 0
                           : options.penaltyScales.empty() ? 1
                                                           : options.penaltyScales[feature];
      l1_[index] = options.l1 * scale;
      l2_[index] = options.l2 * scale * scale;
      const double curvature = squareSums[feature] * loss.typicalCurvature() + l2_[index];
      diagonal_[index] = curvature > 0 ? curvature : 1;
    }
    if (options.method == LinearOptions::Method::newton) slopes_.resize(design.rowCount() * outputs_);
  }

  [[nodiscard]] Eigen::Index size() const { return diagonal_.size(); }
  /// An estimate of the second derivatives, which puts all parameters on one scale.
  [[nodiscard]] const Vector& diagonal() const { return diagonal_; }
  [[nodiscard]] const Vector& l1() const { return l1_; }

  [[nodiscard]] Point at(Vector parameters) {
    Vector gradient(size());
    const auto respond = [&](std::size_t row, std::span<double> scores) {
      const double loss = loss_.evaluate(row, scores);
      if (!slopes_.empty()) std::ranges::copy(scores, &slopes_[row * outputs_]);
      return weigh(row, scores) * loss;
    };
    double value = design_.sweep(spanOf(parameters), respond, spanOf(gradient));
    value += (l1_ * parameters.abs() + l2_ * parameters.square() / 2).sum();
    gradient += l2_ * parameters;
    return {std::move(parameters), value, std::move(gradient)};
  }

  /// The second derivatives at the point that was evaluated last, times `direction`.
  [[nodiscard]] Vector curved(const Vector& direction) const {
    Vector product(size());
    const auto respond = [&](std::size_t row, std::span<double> change) {
      loss_.curve(row, std::span(slopes_).subspan(row * outputs_, outputs_), change);
      return weigh(row, change);
    };
    design_.sweep(spanOf(direction), respond, spanOf(product));
    return product + (l2_ + damping * diagonal_) * direction;
  }

  /// The second derivatives at the point that was evaluated last, as a matrix of which only the lower triangle is
  /// filled.
  [[nodiscard]] Eigen::MatrixXd curvatureMatrix() const {
    Eigen::MatrixXd matrix = Eigen::MatrixXd::Zero(size(), size());
    const auto curvatureOf = [&](std::size_t row, std::span<double> curvature) {
      const auto slopes = std::span(slopes_).subspan(row * outputs_, outputs_);
      for (std::size_t output = 0; output < outputs_; ++output) {  // column by column, as the loss multiplies
        const std::span<double> column = curvature.subspan(output * outputs_, outputs_);
        std::ranges::fill(column, 0);
        column[output] = 1;
        loss_.curve(row, slopes, column);
        weigh(row, column);
      }
    };
    design_.addCurvature(outputs_, curvatureOf, {matrix.data(), static_cast<std::size_t>(matrix.size())});
    matrix.diagonal() += (l2_ + damping * diagonal_).matrix();
    return matrix;
  }

  /// The gradient, with the L1 penalty's kink at zero resolved towards the steepest descent.
  [[nodiscard]] Vector slopeAt(const Point& point) const {
    return (point.parameters == 0).select(shrunk(point.gradient, l1_), point.gradient + l1_ * point.parameters.sign());
  }

  /// `target`, except that a parameter under the L1 penalty stops at zero rather than change sides.
  [[nodiscard]] Vector confined(const Vector& target, const Point& from, const Vector& slope) const {
    const Vector side = (from.parameters == 0).select(-slope, from.parameters);
    return (l1_ > 0 && target * side <= 0).select(0, target);
  }

 private:
  double weigh(std::size_t row, std::span<double> derivatives) const {
    if (rowWeights_.empty()) return 1;
    for (double& derivative : derivatives) derivative *= rowWeights_[row];
    return rowWeights_[row];
  }

  const Design& design_;
  const Loss& loss_;
  std::span<const float> rowWeights_;
  std::size_t outputs_;
  Vector l1_, l2_, diagonal_;
  std::vector<float> slopes_;
};

/// The factors of the second derivatives at a recent point, or nothing. They make a better preconditioner than the
/// diagonal where features are nearly collinear, and an exact one at the point where they were taken.
using Factors = std::optional<Eigen::LLT<Eigen::MatrixXd>>;

/// A Newton step, and the number of inner steps that it took.
struct InnerSolution {
  Vector step;
  std::size_t count;
};

/// Solves for the Newton step by preconditioned conjugate gradients, which never form the matrix.
InnerSolution newtonStep(const Objective& objective, const Vector& slope, double share, const Factors& factors) {
  const auto precondition = [&](const Vector& residual) -> Vector {
    if (factors) return factors->solve(residual.matrix()).array();
    return residual / objective.diagonal();
  };
  Vector step = Vector::Zero(objective.size());
  Vector residual = -slope;
  Vector direction = precondition(residual);
  double error = dot(residual, direction);
  const double goal = error * share * share;
  std::size_t count = 0;
  for (; count < mostInnerSteps && error > goal; ++count) {
    const Vector curved = objective.curved(direction);
    const double curvature = dot(direction, curved);
    if (!(curvature > 0)) return {count == 0 ? direction : step, count};
    step += error / curvature * direction;
    residual -= error / curvature * curved;
    const Vector preconditioned = precondition(residual);
    const double previous = std::exchange(error, dot(residual, preconditioned));
    direction = preconditioned + error / previous * direction;
  }
  return {step, count};
}

/// The Newton step under an L1 penalty: minimises the quadratic model plus the penalty by accelerated proximal
/// gradients.
Vector proximalNewtonStep(const Objective& objective, const Point& from, const Vector& slope) {
  const Vector& diagonal = objective.diagonal();
  const double goal = (slope.square() / diagonal).sum() * roughResidual * roughResidual;
  Vector step = Vector::Zero(objective.size());
  Vector curvedStep = step, lead = step, curvedLead = step;
  double stiffness = 1, run = 0;
  for (std::size_t count = 0; count < mostInnerSteps; ++count) {
    const Vector reach = 1 / (stiffness * diagonal);
    const Vector target = from.parameters + lead - reach * (from.gradient + curvedLead);
    const Vector next = shrunk(target, reach * objective.l1()) - from.parameters;
    const Vector curvedNext = objective.curved(next);
    const Vector move = next - lead;
    const double allowed = (move.square() / reach).sum();
    if (dot(move, curvedNext - curvedLead) > allowed) {
      stiffness *= 2;
      continue;
    }
    if (allowed * stiffness <= goal) return next;

    run = dot(move / reach, next - step) < 0 ? 0 : run + 1;  // momentum that has turned uphill is dropped
    const double momentum = run / (run + 3);
    lead = next + momentum * (next - step);
    curvedLead = curvedNext + momentum * (curvedNext - curvedStep);
    step = next;
    curvedStep = curvedNext;
    stiffness *= relaxation;
  }
  return step;
}

/// The last few steps and what they did to the gradient: the curvature as L-BFGS knows it.
class History {
 public:
  void record(const Point& from, const Point& to) {
    Entry entry{to.parameters - from.parameters, to.gradient - from.gradient, 0};
    entry.curvature = dot(entry.step, entry.change);
    if (!(entry.curvature > 0)) return;
    if (entries_.size() == rememberedSteps) entries_.pop_front();
    entries_.push_back(std::move(entry));
  }

  [[nodiscard]] Vector step(const Vector& slope, const Vector& diagonal) const {
    Vector step = -slope;
    std::vector<double> shares(entries_.size());
    for (std::size_t index = entries_.size(); index-- > 0;) {
      shares[index] = dot(entries_[index].step, step) / entries_[index].curvature;
      step -= shares[index] * entries_[index].change;
    }
    step /= diagonal;
    if (!entries_.empty()) step *= entries_.back().curvature / (entries_.back().change.square() / diagonal).sum();
    for (std::size_t index = 0; const Entry& entry : entries_)
      step += (shares[index++] - dot(entry.change, step) / entry.curvature) * entry.step;
    return step;
  }

 private:
  struct Entry {
    Vector step, change;
    double curvature;
  };

  std::deque<Entry> entries_;
};

/// The first point along `step`, at halving distances, that is enough of an improvement.
std::optional<Point> searchLine(Objective& objective, const Point& from, const Vector& slope, const Vector& step,
                                bool confines) {
  for (int halvings = 0; halvings < mostHalvings; ++halvings) {
    const Vector target = from.parameters + std::ldexp(1, -halvings) * step;
    Point trial = objective.at(confines ? objective.confined(target, from, slope) : target);
    const double promised = std::min(dot(slope, trial.parameters - from.parameters), 0.0);
    if (trial.value <= from.value + sufficientDecrease * promised) return trial;
  }
  return std::nullopt;
}

}  // namespace

inferra::LinearModel fitLinear(const Design& design, const Loss& loss, const LinearOptions& options) {
  const bool newton = options.method == LinearOptions::Method::newton;
  const double residual = loss.isQuadratic() ? exactResidual : roughResidual;
  // Factors of the second derivatives are taken once the inner steps since the last have cost more multiplications
  // than taking them anew, so that a fit spends at most about twice what the better of the two ways would. An exact
  // solve by conjugate gradients counts as spent before it starts: on nearly collinear features it takes all its steps.
  const std::size_t outputs = loss.outputCount();
  const auto parameters = static_cast<double>((design.width() + 1) * outputs);
  bool factorises = newton && options.l1 == 0 && (design.width() + 1) * outputs <= mostDirectParameters;
  const double factorising = factorises ? design.curvatureWork(outputs) + pairCost * design.curvatureWork(1) +  // pairs
                                              factorisingCost * parameters * parameters * parameters / 6
                                        : 0;
  const double innerStep = static_cast<double>(design.entryCount()) * (2 * static_cast<double>(outputs) + entryCost);
  double spent = loss.isQuadratic() ? static_cast<double>(mostInnerSteps) * innerStep : 0;
  Objective objective(design, loss, options);
  Factors factors;
  const auto newtonStepFor = [&](const Vector& slope) {
    if (factorises && spent >= factorising) {
      const Eigen::MatrixXd curvature = objective.curvatureMatrix();
      // Eigen's products divide their work evenly among OpenMP's threads, so it gets only the idle processors.
      const kembrik::ThreadLimit limit(kembrik::freeThreadCount());
      factors.emplace(curvature);
      spent = 0;
      if (factors->info() != Eigen::Success) {  // not positive definite in floating point: the diagonal will do
        factors.reset();
        factorises = false;
      }
    }
    InnerSolution solution = newtonStep(objective, slope, residual, factors);
    spent += static_cast<double>(solution.count) * (innerStep + (factors ? 2 * parameters * parameters : 0));
    return std::move(solution.step);
  };
  History history;
  Point point = objective.at(Vector::Zero(objective.size()));
  for (std::size_t iteration = 1; iteration <= options.maxIterations; ++iteration) {
    const Vector slope = objective.slopeAt(point);
    if (slope.abs().maxCoeff() <= options.tolerance) break;
    const Vector step = !newton          ? history.step(slope, objective.diagonal())
                        : options.l1 > 0 ? proximalNewtonStep(objective, point, slope)
                                         : newtonStepFor(slope);
    std::optional<Point> next = searchLine(objective, point, slope, options.stepSize * step, !newton);
    if (!next) break;
    if (!newton) history.record(point, *next);
    const double decrease = point.value - next->value;
    point = std::move(*next);
    if (options.onIteration) options.onIteration(iteration, point.value / static_cast<double>(design.rowCount()));
    if (decrease <= leastDecrease * point.value) break;
  }
  return design.modelOf(spanOf(point.parameters));
}

}  // namespace quenfold::ulmoq
