/*
 * Checks the settings of a sound request and turns one window of samples into a result. The
 * analyzer calls `check` as a request is added and `resultFor` as each window fills, so
 * `resultFor` relies on settings that have passed. Both kinds look for silence before they extract
 * features.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include <Zonvex/Requests.hpp>

namespace quenfold {

using inferra::SoundFeatures;

void ZVRequest::check() const {
  // Negating the whole range also refuses NaN, for which both comparisons are false. At 1 there
  // would be no step from one window to the next; at 0.5 the step is half a window.
  if (!(overlapFactor_ >= 0 && overlapFactor_ < 1))
    throw KBError(
        fmt::format("The overlap factor of a sound request must be at least 0 and below 1, not {}.", overlapFactor_));
}

void ZVCreateFeaturePrintRequest::check() const {
  ZVRequest::check();
  if (featurePrintType_ != 1)
    throw KBError(
        fmt::format("There is no feature print of sound of the type {}; there is only the type 1.", featurePrintType_));
}

std::shared_ptr<const ZVResult> ZVCreateFeaturePrintRequest::resultFor(std::span<const float> window,
                                                                       ZVTimeRange timeRange) const {
  if (SoundFeatures::isSilent(window)) return nullptr;
  const std::vector<float> features = features_.extract(window);
  // The array's type must stay `double_`, because the copy below writes through a `double*` and
  // widens each float on the way.
  VxMultiArray vector({static_cast<std::int64_t>(features.size())}, VxMultiArrayDataType::double_);
  std::ranges::copy(features, static_cast<double*>(vector.dataPointer()));
  return std::make_shared<ZVFeaturePrint>(timeRange, featurePrintType_, std::move(vector));
}

ZVClassifySoundRequest::ZVClassifySoundRequest(const VxModel& model)
    : classifier_(model.predictor<inferra::SoundClassifier>()) {
  // Refusing a null classifier here lets `resultFor` use it without a test.
  if (!classifier_) throw KBError("A model of the kind '" + model.kind() + "' cannot classify sounds.");
}

std::shared_ptr<const ZVResult> ZVClassifySoundRequest::resultFor(std::span<const float> window,
                                                                  ZVTimeRange timeRange) const {
  std::vector<ZVClassification> classifications;
  if (!SoundFeatures::isSilent(window)) {
    const std::vector<double> probabilities = classifier_->probabilities(classifier_->features().extract(window));
    // Labels and probabilities are paired by position, so this must run before the sort.
    for (std::size_t number = 0; number < probabilities.size(); ++number)
      classifications.push_back({classifier_->labels()[number].description(), probabilities[number]});
    // Being stable, the sort keeps equal classes in the model's order: 0.2, 0.5, 0.2 becomes 0.5,
    // the first 0.2, then the third class.
    std::ranges::stable_sort(classifications, std::greater(), &ZVClassification::confidence);
  }
  return std::make_shared<ZVClassificationResult>(timeRange, std::move(classifications));
}

}  // namespace quenfold
