#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// @file
/// Keeps the machine awake, through an idle inhibitor of systemd's login manager. Any thread can call these.
namespace quenfold {

/// Names an assertion. Zero stands for none.
using HDPMAssertionID = std::uint32_t;

/// The outcome of a call: zero, or an `errno` value.
using HDReturn = int;

inline constexpr HDReturn kHDReturnSuccess = 0;  ///< The call did what it was asked.

/// The only type of assertion: the machine does not go to sleep for want of user activity.
inline constexpr std::string_view kHDPMAssertionTypePreventUserIdleSystemSleep = "PreventUserIdleSystemSleep";

inline constexpr std::uint32_t kHDPMAssertionLevelOff = 0;   ///< An assertion that holds nothing.
inline constexpr std::uint32_t kHDPMAssertionLevelOn = 255;  ///< An assertion that is in force.

/// Takes an assertion, under the `name` that the system shows for it, and stores its identifier.
/// Where no login manager grants one at once, it succeeds and holds nothing. Only an unknown type or level fails.
[[nodiscard]] HDReturn HDPMAssertionCreateWithName(std::string_view type, std::uint32_t level, const std::string& name,
                                                   HDPMAssertionID* identifier);

/// Ends an assertion. Fails if there is none with that identifier.
[[nodiscard]] HDReturn HDPMAssertionRelease(HDPMAssertionID identifier);

}  // namespace quenfold
