// Reads the payload of a model file, as if its checksum had been right, and runs whatever model is accepted.
// A case is a model file without its first 28 bytes.

#include <Inferra/Predictor.hpp>

#include "ModelFile.hpp"
#include "Support/Fuzzing.hpp"

namespace quenfold::fuzz {
namespace {

VxFeatureValue sampleOf(VxFeatureType type) {
  switch (type) {
    case VxFeatureType::int_: return 3;
    case VxFeatureType::double_: return -1.5;
    case VxFeatureType::string: return "red apples and caf\u00e9";
    case VxFeatureType::ints: return std::vector<std::int64_t>{1, 2, 3};
    case VxFeatureType::doubles: return std::vector{0.5, -2.0, 7.0};
    case VxFeatureType::strings: return std::vector<std::string>{"red", "apples", ""};
    case VxFeatureType::dictionary: return VxFeatureValue::Dictionary{{"red", 1.0}, {"b", -2.0}};
    case VxFeatureType::multiArray: return VxMultiArray({4, 4, 3}, VxMultiArrayDataType::double_);
    case VxFeatureType::missing: break;
  }
  return {};
}

}  // namespace

void run(std::string_view input) {
  try {
    const VxModel model = inferra::readModel({input, "The input"});
    VxFeatures samples;
    for (const auto& [name, type] : model.inputs()) samples[name] = sampleOf(type);
    static_cast<void>(model.prediction(samples));
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
