#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Inferra/VxModel.hpp>

namespace quenfold {

/// Runs a trained text classifier or word tagger on one text at a time, from any thread.
///
///     LXModel classifier = LXModel::modelWithVxModel(VxModel::modelWithContentsOfURL("Mood.vxmodel"));
///     std::cout << *classifier.predictedLabelForString("What a day!");
class LXModel {
 public:
  /// Shares `model`, and so costs next to nothing. Throws `KBError` if it is of another kind.
  [[nodiscard]] static LXModel modelWithVxModel(const VxModel& model);

  /// A text classifier's label for `text`. A word tagger gives none.
  [[nodiscard]] std::optional<std::string> predictedLabelForString(std::string_view text) const;
  /// A word tagger's label for each token of a sentence. A text classifier throws `KBError`.
  [[nodiscard]] std::vector<std::string> predictedLabelsForTokens(const std::vector<std::string>& tokens) const;

 private:
  explicit LXModel(VxModel model) : model_(std::move(model)) {}

  VxModel model_;
};

}  // namespace quenfold
