#pragma once

#include <memory>

#include <Zonvex/Requests.hpp>
#include <Zonvex/Results.hpp>

namespace quenfold {

/// The library's one way to the platform's requests for feature prints of sound.
struct __ZVCreateFeaturePrintRequest {
  /// A new request with the platform's own settings, shared with no other caller. Never null.
  [[nodiscard]] static std::shared_ptr<ZVCreateFeaturePrintRequest> createRequest() {
    return std::make_shared<ZVCreateFeaturePrintRequest>();
  }
};

/// The library's one way to the platform's collectors of analysis results.
struct __ZVResultsCollector {
  /// A new, empty collector. Never null.
  [[nodiscard]] static std::shared_ptr<ZVResultsCollector> resultsCollector() {
    return std::make_shared<ZVResultsCollector>();
  }
};

/// What a feature-print result offers: its kind, and its features.
using __ZVFeaturePrint = ZVFeaturePrint;

}  // namespace quenfold
