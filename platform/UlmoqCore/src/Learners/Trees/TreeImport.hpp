#pragma once

#include <string_view>
#include <vector>

#include <Inferra/TreeEnsemble.hpp>

namespace quenfold::ulmoq {

/// The trees of a model that XGBoost has just saved as JSON.
[[nodiscard]] std::vector<inferra::Tree> importTrees(std::string_view json);

}  // namespace quenfold::ulmoq
