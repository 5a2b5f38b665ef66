#pragma once

#include <optional>
#include <string>
#include <vector>

#include <quenfold/Models/_ModelType.hpp>
#include <quenfold/Models/_TrainingOption.hpp>
#include <quenfold/Wrappers/QNFParameters.hpp>

namespace quenfold {

/// The arguments of the core calls that train a model.
struct TrainingCalls {
  /// For "init_options", if the kind calls it first.
  std::optional<QNFParameters> initialization;
  /// For "train".
  QNFParameters training;
};

/// Puts a trainer's table and options where the core looks for them. Throws the error of an invalid table, and
/// `QuenfoldError` if the validation table lacks the target or the features do not suit the kind.
[[nodiscard]] TrainingCalls assembleTrainingCalls(_ModelType type, const VxDataTable& table, const std::string& target,
                                                  const std::optional<std::vector<std::string>>& features,
                                                  const std::vector<_TrainingOption>& options);

}  // namespace quenfold
