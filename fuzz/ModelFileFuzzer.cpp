// Reads the payload of a model file, as if its checksum had been right, and runs whatever model is accepted.
// A case is a model file without its first 28 bytes.

#include <Inferra/ItemRecommender.hpp>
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

/// Asks a recommender what its file lets it answer: every item's neighbours, and a history of all items.
void exercise(const inferra::ItemRecommender& recommender) {
  std::vector<inferra::RatedItem> history;
  std::vector<std::uint32_t> every;
  for (std::uint32_t item = 0; item < recommender.itemCount(); ++item) {
    static_cast<void>(recommender.neighbours(item));
    history.push_back({item, 1.0 + item % 3});
    every.push_back(item);
  }
  const inferra::ItemRestriction half = recommender.restrictionTo(std::span(every).first(every.size() / 2));
  const auto all = recommender.recommend(history, every.size() + 1, {.includesHistory = true});
  require(all.size() == every.size(), "a recommender with its history let in recommends every item");
  static_cast<void>(recommender.recommend(std::span(history).last(1), 3, {.excluded = every, .restriction = &half}));
}

}  // namespace

void run(std::string_view input) {
  try {
    const VxModel model = inferra::readModel({input, "The input"});
    VxFeatures samples;
    for (const auto& [name, type] : model.inputs()) samples[name] = sampleOf(type);
    static_cast<void>(model.prediction(samples));
    if (const auto recommender = model.predictor<inferra::ItemRecommender>()) exercise(*recommender);
  } catch (const KBError&) {
  }
}

}  // namespace quenfold::fuzz
