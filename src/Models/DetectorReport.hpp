#pragma once

#include <quenfold/Models/VxObjectDetectorMetrics.hpp>
#include <quenfold/Wrappers/QNFParameters.hpp>

namespace quenfold {

/// The metrics in a detector's report. A reply that is no set of entries gives invalid metrics; an entry that is
/// missing or of another kind throws `QuenfoldError::generic`.
[[nodiscard]] VxObjectDetectorMetrics detectorMetricsOf(const QNFVariant& reply);

}  // namespace quenfold
