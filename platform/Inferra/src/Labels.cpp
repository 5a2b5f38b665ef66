/*
 * Keeps the labels of a classifier, either all texts or all whole numbers, in an archive, and
 * pairs them by index with probabilities to make a prediction.
 */
#include <algorithm>
#include <cassert>

#include <Inferra/Labels.hpp>

namespace quenfold::inferra {

Labels Labels::read(kembrik::ArchiveReader& archive, std::size_t fewest) {
  Labels labels = archive.readFlag() ? Labels(archive.readTexts()) : Labels(archive.readArray<std::int64_t>());
  archive.require(labels.size() >= fewest, "it has too few labels");
  return labels;
}

void Labels::write(kembrik::ArchiveWriter& archive) const {
  const bool areTexts = type() == VxFeatureType::string;
  archive.writeFlag(areTexts);
  // A count followed by the values is the layout that `read` takes back through readTexts or
  // readArray, so the two must change together.
  archive.writeCount(size());
  for (const VxFeatureValue& label : labels_) {
    if (areTexts)
      archive.writeText(label.stringValue());
    else
      archive.write<std::int64_t>(label.intValue());
  }
}

VxPrediction Labels::prediction(std::span<const float> probabilities) const {
  return prediction(std::vector<double>(probabilities.begin(), probabilities.end()));
}

VxPrediction Labels::prediction(std::span<const double> probabilities) const {
  assert(probabilities.size() == size() && size() > 0);
  // Among equal probabilities the first label wins. With no labels there would be no element to
  // take, hence the assertion.
  VxPrediction answer{.value = labels_[std::ranges::max_element(probabilities) - probabilities.begin()]};
  answer.scores.reserve(size());
  for (std::size_t number = 0; number < size(); ++number)
    answer.scores.push_back({labels_[number], probabilities[number]});
  return answer;
}

}  // namespace quenfold::inferra
