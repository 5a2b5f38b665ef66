/*
 * Wraps a model that is either a text classifier or a word tagger, and asks it for the predictor
 * of the wanted kind on each call.
 */
#include <Inferra/Text/TextClassifier.hpp>
#include <Inferra/Text/WordTagger.hpp>
#include <Lexora/Model.hpp>

namespace quenfold {

LXModel LXModel::modelWithVxModel(const VxModel& model) {
  if (!model.predictor<inferra::TextClassifier>() && !model.predictor<inferra::WordTagger>()) {
    throw KBError("A model of the kind '" + model.kind() + "' is neither a text classifier nor a word tagger.");
  }
  return LXModel(model);
}

// A word tagger gives nullopt here, not an error, whereas a text classifier asked for the labels
// of tokens throws.
std::optional<std::string> LXModel::predictedLabelForString(std::string_view text) const {
  const auto classifier = model_.predictor<inferra::TextClassifier>();
  if (!classifier) return std::nullopt;
  return classifier->labelOf(text);
}

std::vector<std::string> LXModel::predictedLabelsForTokens(const std::vector<std::string>& tokens) const {
  const auto tagger = model_.predictor<inferra::WordTagger>();
  if (!tagger) throw KBError("A text classifier labels whole texts, not tokens.");
  return tagger->labelsOf(tokens);
}

}  // namespace quenfold
