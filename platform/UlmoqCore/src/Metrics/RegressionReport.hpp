#pragma once

#include <span>
#include <vector>

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {

/// The cells of a regressor's target column. Throws `Error` unless each is a finite number.
[[nodiscard]] std::vector<double> targetsOf(const Column& targets);

/// "max_error" and "rmse" of as many predictions as there are targets. Throws `Error` if there are none, or
/// `targetsOf` refuses them.
[[nodiscard]] Parameters regressionReport(const Column& targets, std::span<const double> predictions);

}  // namespace quenfold::ulmoq
