#pragma once

#include <cstdint>
#include <string_view>

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// One kind of model that the core can train.
struct ModelKind {
  std::string_view name;
  Learner* learner;
  /// The newest revision of its algorithms: what "get_version" answers.
  std::int64_t version = 1;
};

/// The kind of that name, or null.
[[nodiscard]] const ModelKind* findModelKind(std::string_view name);

}  // namespace quenfold::ulmoq
