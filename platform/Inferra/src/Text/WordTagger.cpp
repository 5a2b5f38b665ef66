/*
 * Gives each token a label: the numbers from `labelNumbersOf` are positions in `task_.labels`, so
 * the order of the labels must stay as it was stored.
 */
#include <Inferra/Text/WordTagger.hpp>

namespace quenfold::inferra {

std::vector<std::string> WordTagger::labelsOf(const std::vector<std::string>& tokens) const {
  // The views borrow from `tokens`, which outlives the call.
  const std::vector<std::string_view> views(tokens.begin(), tokens.end());
  std::vector<std::string> labels;
  for (const std::uint32_t number : labelNumbersOf(views)) labels.push_back(task_.labels[number]);
  return labels;
}

Signature WordTagger::signature() const {
  return {{{task_.input, VxFeatureType::strings}}, {{task_.output, VxFeatureType::strings}}};
}

VxPrediction WordTagger::predict(const VxFeatures& inputs) const {
  return {labelsOf(inputNamed(inputs, task_.input, VxFeatureType::strings).stringsValue())};
}

void WordTagger::write(kembrik::ArchiveWriter& archive) const {
  task_.write(archive);
  chain_.write(archive);
}

WordTagger WordTagger::read(kembrik::ArchiveReader& archive) {
  TextTask task = TextTask::read(archive);
  // The task is read first because the chain is read with its number of labels.
  TagChain chain = TagChain::read(archive, task.labels.size());
  return {std::move(task), std::move(chain)};
}

}  // namespace quenfold::inferra
