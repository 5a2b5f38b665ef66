/*
 * Classifies a text with one of several scorers, held in a variant. The task's tokenizer splits
 * the text, the chosen scorer adds up a score per label, and softmax turns the scores into
 * probabilities, from which both labelOf() and predict() take their answer.
 */
#include <cstdint>

#include <Inferra/Labels.hpp>
#include <Inferra/Text/TextClassifier.hpp>

namespace quenfold::inferra {
namespace {

TextClassifier::Scorer readScorer(kembrik::ArchiveReader& archive, std::size_t labels) {
  // These numbers are the positions of the scorers in the variant, as write() stores them.
  // Reordering the alternatives without the cases would make existing archives read as the wrong
  // scorer.
  switch (archive.read<std::uint8_t>()) {
    case 0: return MaxEntScorer::read(archive, labels);
    case 1: return CueChainScorer::read(archive, labels);
    case 2: return SubwordScorer::read(archive, labels);
    case 3: return EmbeddingScorer::read(archive, labels);
    default: archive.fail("it names an unknown text algorithm");
  }
}

}  // namespace

std::vector<double> TextClassifier::probabilities(std::string_view text) const {
  const std::vector<std::string_view> tokens = task_.tokenizer.tokens(text);
  // Scorers add to the scores and do not set them, so they must start at zero.
  std::vector<float> scores(task_.labels.size());
  std::visit([&](const auto& scorer) { scorer.score(task_.tokenizer, tokens, scores); }, scorer_);
  std::vector<double> probabilities(scores.begin(), scores.end());
  softmax(probabilities);
  return probabilities;
}

// The result refers to the task's own label, so it is valid no longer than the classifier.
const std::string& TextClassifier::labelOf(std::string_view text) const {
  return task_.labels[positionOfLargest(probabilities(text))];
}

Signature TextClassifier::signature() const {
  return {{{task_.input, VxFeatureType::string}}, {{task_.output, VxFeatureType::string}}};
}

VxPrediction TextClassifier::predict(const VxFeatures& inputs) const {
  const std::string& text = inputNamed(inputs, task_.input, VxFeatureType::string).stringValue();
  return Labels(task_.labels).prediction(probabilities(text));
}

void TextClassifier::write(kembrik::ArchiveWriter& archive) const {
  task_.write(archive);
  archive.write<std::uint8_t>(static_cast<std::uint8_t>(scorer_.index()));
  std::visit([&](const auto& scorer) { scorer.write(archive); }, scorer_);
}

TextClassifier TextClassifier::read(kembrik::ArchiveReader& archive) {
  // The task comes first because the scorer's tables are checked against its number of labels.
  TextTask task = TextTask::read(archive);
  Scorer scorer = readScorer(archive, task.labels.size());
  return {std::move(task), std::move(scorer)};
}

}  // namespace quenfold::inferra
