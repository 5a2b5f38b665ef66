#pragma once

#include <memory>
#include <vector>

#include <Kembrik/URL.hpp>
#include <Zonvex/Results.hpp>

namespace quenfold {

/// The results of `request` over every window of `file`, in window order, from an analysis on the analyzer's own
/// thread that the caller waits for. Throws the platform's first error if the file cannot be analysed to its end.
[[nodiscard]] std::vector<std::shared_ptr<const ZVResult>> analysedResults(const URL& file,
                                                                           std::shared_ptr<const ZVRequest> request);

}  // namespace quenfold
