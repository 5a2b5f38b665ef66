#pragma once

#include <cstdint>

namespace quenfold {

/// Keeps the machine from idle sleep during a training. Each step leaves a notice in the structured log, and a refusal
/// by the platform is thrown as `QuenfoldError::generic`.
struct _PowerUtilities {
  /// Takes an assertion and returns its identifier, which is never zero.
  [[nodiscard]] static std::uint32_t createPowerAssertion();

  /// Releases an assertion. Returns false, and does nothing, for the identifier zero.
  static bool endPowerAssertion(std::uint32_t identifier);
};

}  // namespace quenfold
