#include "Learners/Linear/LinearSolver.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <utility>

#include <Eigen/Core>

#include "Learners/Linear/Symmetric.hpp"

namespace quenfold::ulmoq {
namespace {

using Vector = Eigen::ArrayXd;
using Zeros = Eigen::Array<bool, Eigen::Dynamic, 1>;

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
/// Conjugate gradients with the signs held are tried once proximal steps have left the same parameters at zero so many
/// times in a row, the point included, for up to so many inner steps; each time that they do not finish, or that the
/// next proximal step moves a parameter from zero or to it, they wait twice as long.
constexpr std::size_t heldSteps = 3, restrictedSteps = 8;
constexpr int mostHalvings = 30;
/// A quadratic model under an L1 penalty is minimised by alternating directions, with a pull of this share of the
/// second derivatives, for up to so many alternations, checked this often, and then by up to so many rounds of its own.
constexpr double pullShare = 0.1;
constexpr std::size_t mostAlternations = 100, alternationsBetweenChecks = 10, mostRounds = 50;
/// The rounds end once one leaves this share of the subgradient or more: they are down to rounding.
constexpr double stall = 0.9;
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

  /// Fills `matrix` with the second derivatives at the point that was evaluated last, in its lower triangle; what is
  /// above it is zero.
  void formCurvature(Eigen::MatrixXd& matrix) const {
    zeroed(matrix, size());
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
using Factors = std::optional<Cholesky>;

/// Whether a solve whose measure of error has gone from `first` to `now` in `count` inner steps would still be short of
/// `goal` after `mostSteps` if it kept its pace.
bool outlasts(double first, double now, double goal, double count, double mostSteps) {
  if (now <= goal) return false;
  const double pace = std::log(now / first) / count;  // below 0 while the error shrinks
  return !(pace < 0) || count + std::log(goal / now) / pace > mostSteps;
}

/// A Newton step, the number of inner steps that it took, and whether it reached its goal.
struct InnerSolution {
  Vector step;
  std::size_t count;
  bool finished = true;
};

/// Solves for the Newton step by preconditioned conjugate gradients, which never form the matrix. With `mostSteps`, the
/// solve gives up as soon as it would not finish within so many steps at the pace that it has kept.
InnerSolution newtonStep(const Objective& objective, const Vector& slope, double share, const Factors& factors,
                         std::optional<double> mostSteps = std::nullopt) {
  const auto precondition = [&](const Vector& residual) -> Vector {
    if (factors) return factors->solve(residual.matrix()).array();
    return residual / objective.diagonal();
  };
  Vector step = Vector::Zero(objective.size());
  Vector residual = -slope;
  Vector direction = precondition(residual);
  double error = dot(residual, direction);
  const double first = error, goal = error * share * share;
  std::size_t count = 0;
  for (; count < mostInnerSteps && error > goal; ++count) {
    if (mostSteps && count > 0 && outlasts(first, error, goal, static_cast<double>(count), *mostSteps))
      return {step, count, false};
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

/// A Newton step under an L1 penalty, whether it reached its goal, and the number of inner steps that it took.
struct ProximalSolution {
  Vector step;
  bool finished;
  std::size_t count;
};

/// A step of the quadratic model under an L1 penalty, and the second derivatives times it.
struct ModelStep {
  Vector step, curved;
};

/// Where the quadratic model plus the L1 penalty is least along `change` from `start`, the second derivatives times
/// `change` being `curved`, if it falls that way. Along the line it is convex and quadratic between the points where a
/// penalised parameter reaches zero, at each of which its slope grows.
std::optional<ModelStep> alongLine(const Objective& objective, const Point& from, const ModelStep& start,
                                   const Vector& change, const Vector& curved) {
  const Vector& l1 = objective.l1();
  const Vector at = from.parameters + start.step;
  const double bend = dot(change, curved);
  double slope = dot(from.gradient + start.curved, change) + dot(l1 * change, at.sign());
  std::vector<std::pair<double, Eigen::Index>> kinks;  // where a parameter reaches zero, and which
  for (Eigen::Index index = 0; index < at.size(); ++index)
    if (l1[index] > 0 && at[index] * change[index] < 0) kinks.emplace_back(-at[index] / change[index], index);
  std::ranges::sort(kinks);
  if (!(slope < 0)) return std::nullopt;
  double share = std::numeric_limits<double>::infinity();
  Eigen::Index stopper = -1;  // the parameter that reaches zero where the model is least, if any
  for (const auto& [kink, index] : kinks) {
    if (bend > 0 && slope + bend * kink >= 0) break;
    slope += 2 * l1[index] * std::abs(change[index]);
    if (slope + bend * kink >= 0) {
      share = kink, stopper = index;
      break;
    }
  }
  if (stopper < 0) {
    if (!(bend > 0)) return std::nullopt;
    share = -slope / bend;
  }
  ModelStep next{start.step + share * change, start.curved + share * curved};
  if (stopper >= 0) next.step[stopper] = -from.parameters[stopper];  // exactly to zero
  return next;
}

/// From `start`, a step of conjugate gradients on the quadratic model with the signs of the parameters held, those at
/// zero and penalised held there, in up to `mostSteps` inner steps, taken as far as the model with the penalty falls
/// most, if it falls; otherwise nothing. Directions in which the losses are flat and only the penalties decide, as
/// where one-hot categories sum to the bias, take proximal gradients hundreds of steps; conjugate gradients a few.
/// `count` grows by the inner steps taken, and `finished` tells whether they reached their goal.
std::optional<ModelStep> restrictedStep(const Objective& objective, const Point& from, const ModelStep& start,
                                        std::size_t mostSteps, std::size_t& count, bool& finished) {
  const Vector& l1 = objective.l1();
  const Vector at = from.parameters + start.step;
  const Vector free = (at != 0 || l1 == 0).cast<double>();
  Vector residual = -(from.gradient + start.curved + l1 * at.sign()) * free;
  Vector change = Vector::Zero(objective.size()), curvedChange = change;
  Vector preconditioned = residual / objective.diagonal();
  Vector direction = preconditioned;
  double error = dot(residual, preconditioned);
  const double goal = error * roughResidual * roughResidual;
  for (std::size_t step = 0; step < mostSteps && error > goal; ++step) {
    const Vector curved = objective.curved(direction);
    ++count;
    const double curvature = dot(direction, curved);
    if (!(curvature > 0)) break;
    change += error / curvature * direction;
    curvedChange += error / curvature * curved;
    residual -= error / curvature * curved * free;
    preconditioned = residual / objective.diagonal();
    const double previous = std::exchange(error, dot(residual, preconditioned));
    direction = preconditioned + error / previous * direction;
  }
  finished = error <= goal;
  return alongLine(objective, from, start, change, curvedChange);
}

/// The Newton step under an L1 penalty: minimises the quadratic model plus the penalty by accelerated proximal
/// gradients, in up to `mostSteps` inner steps; if `paced`, it gives up as soon as it would not finish within them at
/// the pace that it has kept. Once proximal steps have left the same parameters at zero a few times in a row,
/// conjugate gradients take the model down with those held there.
ProximalSolution proximalNewtonStep(const Objective& objective, const Point& from, const Vector& slope,
                                    std::size_t mostSteps, bool paced = false) {
  const Vector& diagonal = objective.diagonal();
  const double goal = (slope.square() / diagonal).sum() * roughResidual * roughResidual;
  Vector step = Vector::Zero(objective.size());
  Vector curvedStep = step, lead = step, curvedLead = step;
  double stiffness = 1, run = 0, first = 0;
  std::size_t firstCount = 0;
  Zeros zeros = from.parameters == 0;  // the parameters that the last proximal step left at zero
  std::size_t held = 1;                // the steps in a row that have left them so, the point too
  std::size_t needed = heldSteps;      // before conjugate gradients are tried
  bool restricted = false;             // whether they led to the last proximal step
  std::size_t unsettled = 0;           // proximal steps still to come before the pace is judged
  for (std::size_t count = 0; count < mostSteps; ++count) {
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
    const double error = allowed * stiffness;
    if (error <= goal) return {next, true, count + 1};
    if (unsettled > 0) {
      --unsettled;
    } else if (first == 0) {
      first = error, firstCount = count;
    } else if (paced && outlasts(first, error, goal, static_cast<double>(count - firstCount),
                                 static_cast<double>(mostSteps - firstCount))) {
      return {next, false, count + 1};
    }

    const Zeros nextZeros = from.parameters + next == 0;
    const bool same = (nextZeros == zeros).all();
    if (std::exchange(restricted, false) && !same) needed *= 2;  // they held the wrong parameters
    held = same ? held + 1 : 1;
    zeros = nextZeros;
    if (held >= needed && count + 1 < mostSteps) {
      std::size_t taken = count + 1;  // with this proximal step
      bool finished = false;
      std::optional<ModelStep> solution = restrictedStep(objective, from, {next, curvedNext},
                                                         std::min(restrictedSteps, mostSteps - taken), taken, finished);
      count = taken - 1;  // the loop counts the proximal step
      if (!finished) needed *= 2;
      if (solution) {
        step = lead = std::move(solution->step);
        curvedStep = curvedLead = std::move(solution->curved);
        run = 0, first = 0, unsettled = heldSteps;  // the pace is taken anew once the error settles
        zeros = from.parameters + step == 0, held = 1, restricted = true;
        continue;
      }
    }

    run = dot(move / reach, next - step) < 0 ? 0 : run + 1;  // momentum that has turned uphill is dropped
    const double momentum = run / (run + 3);
    lead = next + momentum * (next - step);
    curvedLead = curvedNext + momentum * (curvedNext - curvedStep);
    step = next;
    curvedStep = curvedNext;
    stiffness *= relaxation;
  }
  return {step, false, mostSteps};
}

/// The second derivatives at a point as a full matrix, and the inverse of that matrix with a pull of `pullShare` of its
/// diagonal added, if that is positive definite in floating point. They are formed anew at each point, in the same
/// storage.
class FormedCurvature {
 public:
  /// Forms them at the point that `objective` evaluated last.
  void form(const Objective& objective) {
    objective.formCurvature(matrix_);
    mirrorLower(matrix_);
    pulls_ = pullShare * matrix_.diagonal().array();
    Eigen::MatrixXd pulled = std::move(pulledInverse_);  // its storage
    pulled = matrix_;
    pulled.diagonal() += pulls_.matrix();
    Cholesky factors(std::move(pulled));
    inverts_ = factors.succeeded();
    pulledInverse_ = inverts_ ? std::move(factors).inverse(scratch_) : std::move(factors).release();
  }

  [[nodiscard]] const Eigen::MatrixXd& matrix() const { return matrix_; }
  [[nodiscard]] const Vector& pulls() const { return pulls_; }
  /// The inverse of the matrix with the pulls on its diagonal, or nothing.
  [[nodiscard]] const Eigen::MatrixXd* pulledInverse() const { return inverts_ ? &pulledInverse_ : nullptr; }

 private:
  Eigen::MatrixXd matrix_, pulledInverse_, scratch_;
  Vector pulls_;
  bool inverts_ = false;
};

/// Minimises a quadratic model plus an L1 penalty, given its second derivatives and its value besides the penalty, with
/// its gradient, at a point.
class PenalisedModel {
 public:
  /// The second derivatives, the point and the penalty must outlive the model.
  PenalisedModel(const FormedCurvature& curvature, const Point& from, const Vector& l1)
      : formed_(curvature),
        curvature_(curvature.matrix()),
        from_(from),
        l1_(l1),
        target_(from.parameters),
        slope_(from.gradient) {}

  /// The step to the minimum, sought until the subgradient of least size has shrunk to `share` of what it is at the
  /// start, as measured on the `scales` of the parameters. Alternating directions find the signs and most of the way
  /// on one factorisation, however collinear the features are; where that is not enough, rounds that sweep the
  /// parameters once by coordinate descent and take a Newton step on those that are not zero, with their signs held,
  /// finish the search.
  [[nodiscard]] Vector step(const Vector& scales, double share) {
    scales_ = &scales;
    const double goal = size() * share * share;
    if (goal == 0) return Vector::Zero(target_.size());
    alternate(std::max(goal, size() * roughResidual * roughResidual));
    double last = size();
    for (std::size_t round = 0; round < mostRounds && last > goal; ++round) {
      sweep();
      newtonStep();
      slope_ = from_.gradient + curved(target_ - from_.parameters);  // without drift
      if (size() >= stall * std::exchange(last, size())) break;
    }
    return target_ - from_.parameters;
  }

 private:
  /// The size of the model's subgradient of least size at `target`, where its gradient besides the penalty is
  /// `slope`.
  [[nodiscard]] double size(const Vector& target, const Vector& slope) const {
    return ((target == 0).select(shrunk(slope, l1_), slope + l1_ * target.sign()).square() / *scales_).sum();
  }
  [[nodiscard]] double size() const { return size(target_, slope_); }

  /// The second derivatives times `change`.
  [[nodiscard]] Vector curved(const Vector& change) const {
    return symmetricProduct(curvature_, change.matrix()).array();
  }

  /// How much lower the model is at `target`, where its gradient besides the penalty is `slope`, than at the point.
  [[nodiscard]] double fall(const Vector& target, const Vector& slope) const {
    const Vector step = target - from_.parameters;
    return -(dot(from_.gradient + slope, step) / 2 + dot(l1_, target.abs() - from_.parameters.abs()));
  }

  /// Alternates between minimising the quadratic model with a pull towards the penalised copy of the parameters and
  /// shrinking that copy, until the copy's subgradient is down to `goal` or for long enough, and takes the copy
  /// whenever it is lower. The copy starts at the point, and the pull's running sum where the point would be a
  /// minimum.
  void alternate(double goal) {
    if (formed_.pulledInverse() == nullptr) return;  // the rounds must do
    const Eigen::MatrixXd& inverse = *formed_.pulledInverse();
    const Vector& pulls = formed_.pulls();
    const Vector constant = slope_ - curved(target_);
    Vector copy = target_, sum = -slope_ / pulls;
    for (std::size_t count = 1; count <= mostAlternations; ++count) {
      const Vector minimum = symmetricProduct(inverse, (pulls * (copy - sum) - constant).matrix()).array();
      copy = shrunk(minimum + sum, l1_ / pulls);
      sum += minimum - copy;
      if (count % alternationsBetweenChecks != 0 || !copy.allFinite()) continue;
      Vector slope = constant + curved(copy);
      if (!(fall(copy, slope) > fall(target_, slope_))) continue;
      target_ = copy, slope_ = std::move(slope);
      if (size() <= goal) return;
    }
  }

  /// Sets each parameter in turn to where the model is least, the others held.
  void sweep() {
    for (Eigen::Index index = 0; index < target_.size(); ++index) {
      const double curvature = curvature_(index, index);
      const double moved = target_[index] - slope_[index] / curvature;
      const double reach = l1_[index] / curvature;
      const double next = moved - std::clamp(moved, -reach, reach);
      const double change = next - target_[index];
      if (change == 0) continue;
      target_[index] = next;
      slope_ += change * curvature_.col(index).array();
    }
  }

  /// The second derivatives times `change`, which is not zero only for the parameters in `moving`.
  [[nodiscard]] Vector curvedBy(const std::vector<Eigen::Index>& moving, const Vector& change) const {
    Vector curved = Vector::Zero(target_.size());
    for (std::size_t index = 0; index < moving.size(); ++index)
      if (const double part = change[static_cast<Eigen::Index>(index)]; part != 0)
        curved += part * curvature_.col(moving[index]).array();
    return curved;
  }

  /// How much the model falls by `change` of the parameters in `moving`, which multiplied by the second derivatives
  /// gives `curved`.
  [[nodiscard]] double decrease(const std::vector<Eigen::Index>& moving, const Vector& change,
                                const Vector& curved) const {
    double rise = 0;
    for (std::size_t index = 0; index < moving.size(); ++index) {
      const Eigen::Index parameter = moving[index];
      const double part = change[static_cast<Eigen::Index>(index)];
      rise += part * (slope_[parameter] + curved[parameter] / 2) +
              l1_[parameter] * (std::abs(target_[parameter] + part) - std::abs(target_[parameter]));
    }
    return -rise;
  }

  /// The Newton step on the parameters that are not zero or not penalised, for the signs that they have, as far along
  /// as the model falls most: to its end, or to where one of them reaches zero.
  void newtonStep() {
    std::vector<Eigen::Index> moving;
    for (Eigen::Index index = 0; index < target_.size(); ++index)
      if (target_[index] != 0 || l1_[index] == 0) moving.push_back(index);
    if (moving.empty()) return;
    const auto count = static_cast<Eigen::Index>(moving.size());
    Eigen::MatrixXd block(count, count);
    Vector rise(count);
    for (Eigen::Index column = 0; column < count; ++column) {
      for (Eigen::Index row = column; row < count; ++row) block(row, column) = curvature_(moving[row], moving[column]);
      rise[column] = slope_[moving[column]] + l1_[moving[column]] * (target_[moving[column]] > 0 ? 1.0 : -1.0);
    }
    const Cholesky factors(std::move(block));
    if (!factors.succeeded()) return;  // the sweeps must do
    const Vector change = -factors.solve(rise.matrix()).array();
    if (!change.allFinite()) return;

    // Along the step the model is convex, and quadratic between the points where a parameter reaches zero.
    const Vector curved = curvedBy(moving, change);
    double bestShare = 1, fall = decrease(moving, change, curved);
    Eigen::Index stopper = count;  // the parameter that reaches zero at the best point, if any
    for (Eigen::Index index = 0; index < count; ++index) {
      const double now = target_[moving[index]];
      if (l1_[moving[index]] == 0 || now * (now + change[index]) > 0) continue;
      const double share = -now / change[index];
      if (const double shareFall = decrease(moving, share * change, share * curved); shareFall > fall)
        bestShare = share, fall = shareFall, stopper = index;
    }
    if (!(fall > 0)) return;
    Vector moved = bestShare * change;
    if (stopper < count) moved[stopper] = -target_[moving[stopper]];  // exactly to zero
    for (Eigen::Index index = 0; index < count; ++index) target_[moving[index]] += moved[index];
  }

  const FormedCurvature& formed_;
  const Eigen::MatrixXd& curvature_;
  const Point& from_;
  const Vector& l1_;
  const Vector* scales_ = nullptr;
  Vector target_;  ///< Where the step leads.
  Vector slope_;   ///< The model's gradient there, besides the penalty.
};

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
  // solve by conjugate gradients, which the first factors would end, gives up on the diagonal as soon as its pace says
  // that it would cost more than they do: on one-hot categories it needs a few steps, on nearly collinear features it
  // would take all its steps.
  const std::size_t outputs = loss.outputCount();
  const auto parameters = static_cast<double>((design.width() + 1) * outputs);
  const bool direct = newton && (design.width() + 1) * outputs <= mostDirectParameters;
  bool factorises = direct && options.l1 == 0;
  const double factorising = direct ? design.curvatureWork(outputs) + pairCost * design.curvatureWork(1) +  // pairs
                                          factorisingCost * parameters * parameters * parameters / 6
                                    : 0;
  const double innerStep = static_cast<double>(design.entryCount()) * (2 * static_cast<double>(outputs) + entryCost);
  double spent = 0;
  Objective objective(design, loss, options);
  Factors factors;
  const auto newtonStepFor = [&](const Vector& slope) -> Vector {
    for (;;) {
      if (factorises && spent >= factorising) {
        Eigen::MatrixXd curvature = factors ? std::move(*factors).release() : Eigen::MatrixXd();  // its storage
        objective.formCurvature(curvature);
        factors.emplace(std::move(curvature));
        spent = 0;
        if (!factors->succeeded()) {  // not positive definite in floating point: the diagonal will do
          factors.reset();
          factorises = false;
        }
      }
      const bool paced = factorises && !factors && loss.isQuadratic();
      InnerSolution solution = newtonStep(objective, slope, residual, factors,
                                          paced ? std::optional((factorising - spent) / innerStep) : std::nullopt);
      spent += static_cast<double>(solution.count) * (innerStep + (factors ? 2 * parameters * parameters : 0));
      if (solution.finished) return std::move(solution.step);
      spent = std::max(spent, factorising);  // the factors end the solve
    }
  };
  // Under an L1 penalty, the quadratic model is minimised on the second derivatives as a matrix once proximal gradients
  // cost more than forming them, if that is below their most: from the first step that proximal gradients have not
  // found within that cost, or for a quadratic loss, whose second derivatives are formed only once, as soon as the
  // steps so far and the pace of the current one say that they would cost more in all. Besides the factors, that road
  // takes their inverse, which costs twice as much.
  const double inverting = factorisingCost * parameters * parameters * parameters / 3;
  const double affordable = (factorising + inverting) / innerStep;
  const bool mayForm = direct && options.l1 > 0 && affordable < static_cast<double>(mostInnerSteps);
  bool forms = false;
  double proximalSteps = 0;
  FormedCurvature formed;
  bool isFormed = false;
  const auto penalisedStepFor = [&](const Point& from, const Vector& slope) {
    if (!forms) {
      const double left = affordable - (loss.isQuadratic() ? proximalSteps : 0);
      const std::size_t steps = mayForm ? static_cast<std::size_t>(std::max(left, 0.0)) + 1 : mostInnerSteps;
      ProximalSolution solution = proximalNewtonStep(objective, from, slope, steps, mayForm && loss.isQuadratic());
      proximalSteps += static_cast<double>(solution.count);
      if (solution.finished || !mayForm) return std::move(solution.step);
      forms = true;
    }
    if (!isFormed || !loss.isQuadratic()) formed.form(objective);
    isFormed = true;
    return PenalisedModel(formed, from, objective.l1()).step(objective.diagonal(), residual);
  };
  History history;
  Point point = objective.at(Vector::Zero(objective.size()));
  for (std::size_t iteration = 1; iteration <= options.maxIterations; ++iteration) {
    const Vector slope = objective.slopeAt(point);
    if (slope.abs().maxCoeff() <= options.tolerance) break;
    const Vector step = !newton          ? history.step(slope, objective.diagonal())
                        : options.l1 > 0 ? penalisedStepFor(point, slope)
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
