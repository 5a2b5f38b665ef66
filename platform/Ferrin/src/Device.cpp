/*
 * Holds the process-wide default device, empty at first, behind a mutex; overrides swap it and put
 * it back.
 */
#include <mutex>
#include <utility>

#include <Ferrin/Device.hpp>

namespace quenfold {
namespace {

constinit std::mutex deviceMutex;
constinit std::optional<FRNDevice> defaultDevice;

}  // namespace

std::optional<FRNDevice> FRNCreateSystemDefaultDevice() {
  const std::scoped_lock lock(deviceMutex);
  // The copy is made before the lock is released.
  return defaultDevice;
}

FRNDefaultDeviceOverride::FRNDefaultDeviceOverride(FRNDevice device) {
  const std::scoped_lock lock(deviceMutex);
  previous_ = std::exchange(defaultDevice, std::move(device));
}

FRNDefaultDeviceOverride::~FRNDefaultDeviceOverride() {
  const std::scoped_lock lock(deviceMutex);
  // Nested overrides must end in reverse order, or a stale device returns.
  defaultDevice = std::move(previous_);
}

}  // namespace quenfold
