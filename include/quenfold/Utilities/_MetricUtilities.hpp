#pragma once

#include <optional>
#include <vector>

namespace quenfold {

/// The errors of a regression. Both functions throw `QuenfoldError::generic` for arrays of different lengths.
struct _MetricUtilities {
  /// The root of the mean squared difference; NaN for no elements.
  [[nodiscard]] static double rmse(const std::vector<double>& target, const std::vector<double>& prediction);

  /// The largest absolute difference, which is NaN if any is; nothing for no elements.
  [[nodiscard]] static std::optional<double> maximumError(const std::vector<double>& target,
                                                          const std::vector<double>& prediction);
};

}  // namespace quenfold
