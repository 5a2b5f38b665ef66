#pragma once

#include <memory>
#include <string_view>

#include "Learners/Tabular/Problem.hpp"
#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

struct ChosenModel {
  std::string_view kind;
  std::unique_ptr<TrainedModel> model;
};

/// Tries each tabular kind of the task with its default options, and trains the one that did best on rows it had not
/// seen: five folds of a small table, fewer of a large one. The validation rows have no say, so their metrics are fair.
/// The arguments are those of `problemOf`.
[[nodiscard]] ChosenModel chooseModel(const Parameters& arguments, Task task);

}  // namespace quenfold::ulmoq
