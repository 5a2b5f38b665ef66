/*
 * Renders an error as a user-info dictionary and as one line of text.
 */
#include <array>

#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

KBErrorUserInfo QuenfoldError::errorUserInfo() const { return {{"reason", reason()}, {"subtype", errorCode()}}; }

std::optional<std::string> QuenfoldError::errorDescription() const {
  // Indexed by the number of `kind_`, so the order must follow the enumerators.
  static constexpr std::array prefixes{"Quenfold Generic Error: ", "Quenfold Type Error: ", "Quenfold IO Error: "};
  return prefixes[static_cast<std::size_t>(kind_)] + reason();
}

}  // namespace quenfold
