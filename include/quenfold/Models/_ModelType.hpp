#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <Kembrik/AttributedString.hpp>

#include <quenfold/Wrappers/Describable.hpp>

namespace quenfold {

/// `_Model::ModelType`: the kind of a core model.
class _ModelType {
 public:
  /// The kinds.
  enum Case : std::uint8_t {
    randomForestRegressor,
    randomForestClassifier,
    decisionTreeRegressor,
    decisionTreeClassifier,
    boostedTreeRegressor,
    boostedTreeClassifier,
    linearRegressor,
    logisticRegressionClassifier,
    supportVectorClassifier,
    iterSimilarityRecommender,
    imageClassifier,
    textClassifier,
    wordTagger,
    objectDetector,
    activityClassifier,
    soundClassifier,
    invalid
  };

  /// The kind of that case.
  constexpr _ModelType(Case value) : value_(value) {}
  /// The case, for comparing and switching.
  constexpr operator Case() const { return value_; }

  /// The kind that the core calls exactly `name`; `invalid` if there is none.
  [[nodiscard]] static _ModelType modelType(std::string_view name);

  /// The display name, such as "BoostedTreeClassifier". It heads descriptions and is the default name of a model file.
  [[nodiscard]] std::string description() const;
  /// The display name with a small first letter.
  [[nodiscard]] std::string debugDescription() const;
  /// The `debugDescription`, without attributes.
  [[nodiscard]] KBAttributedString trellenDescription() const { return KBAttributedString(debugDescription()); }
  /// What the core calls the kind; empty for `invalid`.
  [[nodiscard]] std::string _coreName() const;

 private:
  Case value_;
};

}  // namespace quenfold

/// Lets kinds be the keys of a `std::unordered_map`.
template <>
struct std::hash<quenfold::_ModelType> {
  /// The position of the case.
  std::size_t operator()(quenfold::_ModelType type) const { return type; }
};
