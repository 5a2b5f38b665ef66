#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quenfold {

/// The choice of a tabular model's feature columns.
struct _FeatureUtilities {
  /// The `requested` names that are `available`, in the order requested; all that are available if there is no request.
  /// Each name that is left out is logged as an error.
  [[nodiscard]] static std::vector<std::string> selectFeatures(
      const std::vector<std::string>& available, const std::optional<std::vector<std::string>>& requested);
};

}  // namespace quenfold
