#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace quenfold {

/// What is known about a graphics processor.
struct FRNDevice {
  std::vector<std::int64_t> featureSets;  ///< The numbers of the feature sets that it supports.
  bool isLowPower = false;                ///< Whether it is built to save energy rather than to be quick.

  /// Whether `featureSet` is among `featureSets`.
  [[nodiscard]] bool supportsFeatureSet(std::int64_t featureSet) const {
    return std::ranges::count(featureSets, featureSet) > 0;
  }
};

/// The device that the system would compute on. All work is done on the CPU, so there is none, unless an
/// `FRNDefaultDeviceOverride` gives one.
[[nodiscard]] std::optional<FRNDevice> FRNCreateSystemDefaultDevice();

/// While it lives, the whole process sees a default device. For tests of what depends on the device.
class FRNDefaultDeviceOverride {
 public:
  /// Makes `device` the default one.
  explicit FRNDefaultDeviceOverride(FRNDevice device);
  FRNDefaultDeviceOverride(const FRNDefaultDeviceOverride&) = delete;
  FRNDefaultDeviceOverride& operator=(const FRNDefaultDeviceOverride&) = delete;
  ~FRNDefaultDeviceOverride();

 private:
  std::optional<FRNDevice> previous_;
};

}  // namespace quenfold
