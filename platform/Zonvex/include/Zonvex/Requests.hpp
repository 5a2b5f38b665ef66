#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <Inferra/SoundClassifier.hpp>
#include <Inferra/SoundFeatures.hpp>
#include <Inferra/VxModel.hpp>
#include <Zonvex/Results.hpp>

namespace quenfold {

/// What to find in each window of a sound. Windows last 975 ms of mono sound at 16 kHz, and each begins
/// `(1 - overlapFactor)` of a window after the one before; the rest of a file that fills no window is not seen.
///
/// A request holds only its settings, so that analyzers can share it; change them only while no analysis runs.
class ZVRequest {
 public:
  virtual ~ZVRequest() = default;

  /// How much of each window the next one shares, from 0 up to, not including, 1. A new request shares half.
  [[nodiscard]] float overlapFactor() const { return overlapFactor_; }
  /// Sets that share. An analysis refuses one outside that range.
  void setOverlapFactor(float overlapFactor) { overlapFactor_ = overlapFactor; }

  /// The result for one window of `inferra::SoundFeatures::windowLength` samples, or null for none.
  [[nodiscard]] virtual std::shared_ptr<const ZVResult> resultFor(std::span<const float> window,
                                                                  ZVTimeRange timeRange) const = 0;
  /// Throws `KBError` if the settings cannot be analysed with.
  virtual void check() const;

 protected:
  /// Copying is left to the kinds, which cannot be sliced.
  ZVRequest() = default;
  /// Copies the settings.
  ZVRequest(const ZVRequest&) = default;
  /// Copies the settings.
  ZVRequest& operator=(const ZVRequest&) = default;

 private:
  float overlapFactor_ = 0.5F;
};

/// Asks for the feature print of each window. A window of digital silence has none, and gives no result.
class ZVCreateFeaturePrintRequest final : public ZVRequest {
 public:
  /// A request for the one kind of feature print there is.
  ZVCreateFeaturePrintRequest() = default;

  /// The kind of feature print. Only the kind of a new request, 1, can be analysed with.
  [[nodiscard]] std::int64_t featurePrintType() const { return featurePrintType_; }
  /// Sets the kind.
  void setFeaturePrintType(std::int64_t type) { featurePrintType_ = type; }

  /// @name As a request
  /// @{
  [[nodiscard]] std::shared_ptr<const ZVResult> resultFor(std::span<const float> window,
                                                          ZVTimeRange timeRange) const override;
  void check() const override;
  /// @}

 private:
  std::int64_t featurePrintType_ = 1;
  inferra::SoundFeatures features_;
};

/// Asks a sound classifier for the classes of each window. A window of digital silence gets no classes.
class ZVClassifySoundRequest final : public ZVRequest {
 public:
  /// Throws `KBError` unless `model` is a sound classifier.
  explicit ZVClassifySoundRequest(const VxModel& model);

  /// @name As a request
  /// @{
  [[nodiscard]] std::shared_ptr<const ZVResult> resultFor(std::span<const float> window,
                                                          ZVTimeRange timeRange) const override;
  /// @}

 private:
  std::shared_ptr<const inferra::SoundClassifier> classifier_;
};

}  // namespace quenfold
