#pragma once

#include <string_view>

namespace quenfold {

/// Throws `QuenfoldError::generic` if the default graphics device is a low-power one that is too old to train `task`,
/// such as "object detection". Without a default device there is nothing to refuse.
void requireCapableGraphics(std::string_view task);

}  // namespace quenfold
