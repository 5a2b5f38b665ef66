#include <string>

#include <Hardolin/PowerManagement.hpp>
#include <Kembrik/Log.hpp>

#include <quenfold/Utilities/_PowerUtilities.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

std::uint32_t _PowerUtilities::createPowerAssertion() {
  HDPMAssertionID identifier = 0;
  if (HDPMAssertionCreateWithName(kHDPMAssertionTypePreventUserIdleSystemSleep, kHDPMAssertionLevelOn,
                                  "Quenfold Power Assertion Request", &identifier) != kHDReturnSuccess)
    throw QuenfoldError::generic("Failed to create power assertion for Quenfold");
  KBLog::default_().write(KBLogType::default_, "Created power assertion %d for Quenfold\n",
                          {std::to_string(identifier)});
  return identifier;
}

bool _PowerUtilities::endPowerAssertion(std::uint32_t identifier) {
  if (identifier == 0) return false;
  KBLog::default_().write(KBLogType::default_, "Releasing power assertion %d ", {std::to_string(identifier)});
  if (HDPMAssertionRelease(identifier) != kHDReturnSuccess)
    throw QuenfoldError::generic("Failed to release power assertion for Quenfold");
  KBLog::default_().write(KBLogType::default_, "succeeded for Quenfold\n");
  return true;
}

}  // namespace quenfold
