#include <algorithm>
#include <array>

#include <Kembrik/Unicode.hpp>

#include <quenfold/Models/_ModelType.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

struct Names {
  std::string_view display;
  std::string_view core;
};

/// In the order of the cases.
constexpr std::array<Names, _ModelType::invalid + 1> names{{
    {"RandomForestRegressor", rfrKey},
    {"RandomForestClassifier", rfcKey},
    {"DecisionTreeRegressor", dtrKey},
    {"DecisionTreeClassifier", dtcKey},
    {"BoostedTreeRegressor", btrKey},
    {"BoostedTreeClassifier", btcKey},
    {"LinearRegressor", lrKey},
    {"LogisticRegressionClassifier", lrcKey},
    {"SupportVectorClassifier", svcKey},
    {"ItemSimilarityRecommender", rsIsKey},
    {"ImageClassifier", icKey},
    {"TextClassifier", tcKey},
    {"WordTagger", wtKey},
    {"ObjectDetector", odKey},
    {"ActivityClassifier", acKey},
    {"SoundClassifier", scKey},
    {"invalid", ""},
}};

}  // namespace

_ModelType _ModelType::modelType(std::string_view name) {
  const auto found = std::ranges::find(names, name, &Names::core);
  return found == names.end() ? invalid : static_cast<Case>(found - names.begin());
}

std::string _ModelType::description() const { return std::string(names.at(value_).display); }

std::string _ModelType::debugDescription() const {
  const std::string display = description();
  return kembrik::lowercasedASCII(display.substr(0, 1)) + display.substr(1);
}

std::string _ModelType::_coreName() const { return std::string(names.at(value_).core); }

}  // namespace quenfold
