// A detector's metrics, from the fields of its core model.

#include <algorithm>

#include <quenfold/Models/_Model.hpp>

namespace quenfold {
namespace {

constexpr const char* detectorMetricNames[] = {averagePrecisionKey, averagePrecision50Key, meanAveragePrecisionKey,
                                               meanAveragePrecision50Key};

/// An entry that is not a text and a double is passed over.
std::map<std::string, double> byClass(const VxDataValue& cell) {
  std::map<std::string, double> values;
  if (const auto entries = cell.dictionaryValue())
    for (const auto& [label, value] : *entries)
      if (const auto text = label.stringValue(); text && value.doubleValue()) values[*text] = *value.doubleValue();
  return values;
}

}  // namespace

VxObjectDetectorMetrics _Model::makeDetectorMetrics(bool onTraining) const {
  const std::string prefix = onTraining ? trainingPrefixKey : validationPrefixKey;
  return {
      {byClass(attributeCell(prefix + averagePrecisionKey)), byClass(attributeCell(prefix + averagePrecision50Key))},
      {attributeCell(prefix + meanAveragePrecisionKey).doubleValue().value_or(0),
       attributeCell(prefix + meanAveragePrecision50Key).doubleValue().value_or(0)}};
}

bool _Model::hasObjectDetectorValidationMetrics() const {
  return std::ranges::any_of(detectorMetricNames, [&](const char* name) {
    return attributes().contains(std::string(validationPrefixKey) + name);
  });
}

}  // namespace quenfold
