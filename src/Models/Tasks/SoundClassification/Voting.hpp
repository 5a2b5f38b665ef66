#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Zonvex/Results.hpp>

namespace quenfold {

/// The label that most windows give first, or the empty text if none gives one. A tie goes to the label that reached
/// the count first, and a window without classes, as silence is, casts no vote.
[[nodiscard]] std::string majorityClassification(const std::vector<std::shared_ptr<const ZVResult>>& results);

}  // namespace quenfold
