/*
 * Looks up whole texts in a table and answers with the label listed for them, or with nothing.
 * Texts map to label numbers, which index the list of labels, so that a label is stored once
 * however many texts it has. Both the constructor and read() fill the table through add().
 */
#include <algorithm>
#include <utility>

#include <Inferra/Text/Gazetteer.hpp>

namespace quenfold::inferra {
namespace {

constexpr const char* inputName = "text";

}  // namespace

Gazetteer::Gazetteer(const std::map<std::string, std::vector<std::string>>& entries, std::string language)
    : language_(std::move(language)) {
  for (const auto& [label, texts] : entries) add(label, texts);
}

void Gazetteer::add(std::string label, const std::vector<std::string>& texts) {
  // The number is the position the label is about to take, so the texts must be entered before the
  // label is appended. A text that is already listed keeps its earlier label.
  for (const std::string& text : texts) labelNumbers_.emplace(text, labels_.size());
  labels_.push_back(std::move(label));
}

std::optional<std::string> Gazetteer::labelOf(std::string_view text) const {
  const auto found = labelNumbers_.find(text);
  if (found == labelNumbers_.end()) return std::nullopt;
  return labels_[found->second];
}

Signature Gazetteer::signature() const {
  return {{{inputName, VxFeatureType::string}}, {{"label", VxFeatureType::string}}};
}

VxPrediction Gazetteer::predict(const VxFeatures& inputs) const {
  const auto label = labelOf(inputNamed(inputs, inputName, VxFeatureType::string).stringValue());
  // An unlisted text gives an empty prediction, not an error.
  return label ? VxPrediction{*label} : VxPrediction{};
}

void Gazetteer::write(kembrik::ArchiveWriter& archive) const {
  std::vector<std::vector<std::string>> textsOf(labels_.size());
  for (const auto& [text, number] : labelNumbers_) textsOf[number].push_back(text);

  archive.writeText(language_);
  archive.writeCount(labels_.size());
  for (std::size_t number = 0; number < labels_.size(); ++number) {
    // Sorting makes the archive independent of the order in which the table yields its texts.
    std::ranges::sort(textsOf[number]);
    archive.writeText(labels_[number]);
    archive.writeTexts(textsOf[number]);
  }
}

Gazetteer Gazetteer::read(kembrik::ArchiveReader& archive) {
  Gazetteer gazetteer({}, archive.readText());
  for (std::size_t left = archive.readCount(); left > 0; --left) {
    // The label is read in a statement of its own because the order in which function arguments
    // are evaluated is unspecified, and the archive has the label first.
    std::string label = archive.readText();
    gazetteer.add(std::move(label), archive.readTexts());
  }
  return gazetteer;
}

}  // namespace quenfold::inferra
