#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <Inferra/TreeEnsemble.hpp>

#include "Learners/Trees/TreeGrower.hpp"

namespace quenfold::ulmoq {

/// XGBoost, with the examples it works on. Whatever fails in it throws `Error`.
class Booster {
 public:
  using Setting = std::pair<const char*, std::string>;

  /// Bins the training examples, which need not outlive the call. `labels` has one target for each.
  Booster(const TreeExamples& examples, std::span<const float> labels, std::span<const std::size_t> categoricalFeatures,
          std::span<const Setting> settings);

  /// Makes `loss` speak of these examples instead of the training ones.
  void watch(const TreeExamples& examples, std::span<const float> labels);

  /// Makes the rounds that follow run on `threads` threads; the trees do not depend on it.
  void setThreads(std::size_t threads);

  /// Grows a round of trees on the gradients of the objective.
  void boost();
  /// Grows a round of trees on the given derivatives: for each row, one for each tree of the round.
  void boost(std::span<float> gradients, std::span<float> curvatures);

  /// The loss under the trees so far.
  [[nodiscard]] double loss() const;
  /// The trees so far, round by round.
  [[nodiscard]] std::vector<inferra::Tree> trees() const;

 private:
  using Handle = std::unique_ptr<void, int (*)(void*)>;

  Handle training_;
  Handle watched_;
  Handle booster_;
  int rounds_ = 0;
};

}  // namespace quenfold::ulmoq
