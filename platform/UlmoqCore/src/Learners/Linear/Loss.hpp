#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quenfold::ulmoq {

/// What a row's scores cost. A loss views its targets, which must outlive it.
class Loss {
 public:
  virtual ~Loss() = default;

  [[nodiscard]] virtual std::size_t outputCount() const = 0;
  /// About how large the second derivatives are while a fit is under way.
  [[nodiscard]] virtual double typicalCurvature() const = 0;
  /// Whether they are the same everywhere, so that one exact Newton step ends the fit.
  [[nodiscard]] virtual bool isQuadratic() const { return false; }

  /// Returns the row's loss and replaces `scores` by its derivatives.
  virtual double evaluate(std::size_t row, std::span<double> scores) const = 0;
  /// Multiplies `change` by the row's second derivatives at the scores for which `evaluate` gave `slopes`.
  virtual void curve(std::size_t row, std::span<const float> slopes, std::span<double> change) const = 0;
};

/// The negative logarithm of the true class's softmax probability. There is one output for each class.
class SoftmaxLoss final : public Loss {
 public:
  SoftmaxLoss(std::span<const std::uint32_t> classes, std::size_t classCount)
      : classes_(classes), classCount_(classCount) {}

  [[nodiscard]] std::size_t outputCount() const override { return classCount_; }
  [[nodiscard]] double typicalCurvature() const override { return 0.25 / static_cast<double>(classCount_); }
  double evaluate(std::size_t row, std::span<double> scores) const override;
  void curve(std::size_t row, std::span<const float> slopes, std::span<double> change) const override;

 private:
  std::span<const std::uint32_t> classes_;
  std::size_t classCount_;
};

/// The squared hinge of each class against the rest. There is one output for each class.
class HingeLoss final : public Loss {
 public:
  HingeLoss(std::span<const std::uint32_t> classes, std::size_t classCount)
      : classes_(classes), classCount_(classCount) {}

  [[nodiscard]] std::size_t outputCount() const override { return classCount_; }
  [[nodiscard]] double typicalCurvature() const override { return 2 / static_cast<double>(classCount_); }
  double evaluate(std::size_t row, std::span<double> scores) const override;
  void curve(std::size_t row, std::span<const float> slopes, std::span<double> change) const override;

 private:
  std::span<const std::uint32_t> classes_;
  std::size_t classCount_;
};

/// Half the squared difference between the one score and the target.
class SquaredLoss final : public Loss {
 public:
  explicit SquaredLoss(std::span<const double> targets) : targets_(targets) {}

  [[nodiscard]] std::size_t outputCount() const override { return 1; }
  [[nodiscard]] double typicalCurvature() const override { return 1; }
  [[nodiscard]] bool isQuadratic() const override { return true; }
  double evaluate(std::size_t row, std::span<double> scores) const override;
  void curve(std::size_t, std::span<const float>, std::span<double>) const override {}

 private:
  std::span<const double> targets_;
};

}  // namespace quenfold::ulmoq
