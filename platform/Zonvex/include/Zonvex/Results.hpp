#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <Inferra/VxMultiArray.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold {

class ZVRequest;

/// The stretch of a file that a result speaks of, in seconds from its start.
struct ZVTimeRange {
  double start = 0;     ///< Where it begins.
  double duration = 0;  ///< How long it lasts.
};

/// What a request finds in one window of sound. `std::dynamic_pointer_cast` tells which kind of result it is.
class ZVResult {
 public:
  virtual ~ZVResult() = default;

  /// The window.
  [[nodiscard]] const ZVTimeRange& timeRange() const { return timeRange_; }

 protected:
  /// For the kinds of result.
  explicit ZVResult(ZVTimeRange timeRange) : timeRange_(timeRange) {}

 private:
  ZVTimeRange timeRange_;
};

/// The feature print of a window.
class ZVFeaturePrint final : public ZVResult {
 public:
  /// Holds `featureVector`, a one-dimensional array of doubles, of the given kind.
  ZVFeaturePrint(ZVTimeRange timeRange, std::int64_t featurePrintType, VxMultiArray featureVector)
      : ZVResult(timeRange), featurePrintType_(featurePrintType), featureVector_(std::move(featureVector)) {}

  /// The kind of feature print.
  [[nodiscard]] std::int64_t featurePrintType() const { return featurePrintType_; }
  /// The features.
  [[nodiscard]] const VxMultiArray& featureVector() const { return featureVector_; }

 private:
  std::int64_t featurePrintType_;
  VxMultiArray featureVector_;
};

/// One class that a window may belong to.
struct ZVClassification {
  std::string identifier;  ///< The label.
  double confidence;       ///< Its probability, from 0 to 1.
};

/// The classes of a window, the most probable first; none for a window of digital silence.
class ZVClassificationResult final : public ZVResult {
 public:
  /// Takes the classes in the order given.
  ZVClassificationResult(ZVTimeRange timeRange, std::vector<ZVClassification> classifications)
      : ZVResult(timeRange), classifications_(std::move(classifications)) {}

  /// Every class of the model, best first, or none.
  [[nodiscard]] const std::vector<ZVClassification>& classifications() const { return classifications_; }

 private:
  std::vector<ZVClassification> classifications_;
};

/// Told what a request finds, on the analyzer's thread, in the order of the windows.
class ZVResultsObserving {
 public:
  virtual ~ZVResultsObserving() = default;

  /// One more result of `request`.
  virtual void requestDidProduceResult(const ZVRequest& request, std::shared_ptr<const ZVResult> result) = 0;
  /// The analysis failed: no more results follow.
  virtual void requestDidFailWithError(const ZVRequest& request, const KBError& error) {
    static_cast<void>(request);
    static_cast<void>(error);
  }
  /// Every window has been seen.
  virtual void requestDidComplete(const ZVRequest& request) { static_cast<void>(request); }
};

/// Keeps every result and every error it is told of, in order. Any number of threads can use it.
class ZVResultsCollector final : public ZVResultsObserving {
 public:
  /// @name As an observer
  /// @{
  void requestDidProduceResult(const ZVRequest& request, std::shared_ptr<const ZVResult> result) override;
  void requestDidFailWithError(const ZVRequest& request, const KBError& error) override;
  /// @}

  /// The results so far.
  [[nodiscard]] std::vector<std::shared_ptr<const ZVResult>> results() const;
  /// The errors so far.
  [[nodiscard]] std::vector<KBError> errors() const;
  /// Forgets the results.
  void clearResults();
  /// Forgets the errors.
  void clearErrors();

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const ZVResult>> results_;
  std::vector<KBError> errors_;
};

}  // namespace quenfold
