#include "Utilities/GraphicsCheck.hpp"

#include <string>

#include <Ferrin/Device.hpp>

#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {

void requireCapableGraphics(std::string_view task) {
  constexpr std::int64_t requiredFeatureSet = 10005;
  const auto device = FRNCreateSystemDefaultDevice();
  if (device && !device->supportsFeatureSet(requiredFeatureSet) && device->isLowPower)
    throw QuenfoldError::generic("Training " + std::string(task) + " requires Intel HD 515 Graphics or later.");
}

}  // namespace quenfold
