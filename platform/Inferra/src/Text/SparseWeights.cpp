/*
 * Keeps a table of weights by feature and label without its small entries. Each feature is a group
 * of label and value pairs, and sumsOf() adds up the groups of the features found, giving a row of
 * label sums per group of features. In an archive the groups become three arrays: counts per
 * feature, labels and values.
 */
#include <cmath>
#include <vector>

#include <Inferra/Text/SparseWeights.hpp>

#include "Text/Numbers.hpp"

namespace quenfold::inferra {

SparseWeights::SparseWeights(const Grid& weights, float smallest) : labels_(weights.width()) {
  for (std::size_t row = 0; row < weights.size(); ++row) {
    for (std::uint32_t label = 0; const float value : weights[row]) {
      if (std::abs(value) >= smallest) weights_.add({label, value});
      // The label advances past dropped weights too, since it is the column in the full table.
      ++label;
    }
    // A feature whose weights were all dropped still ends a group; without that, later features
    // would move to a lower row.
    weights_.endGroup();
  }
}

Grid SparseWeights::sumsOf(const FeatureRows& features) const {
  Grid sums(features.size(), labels_);
  for (std::size_t group = 0; group < features.size(); ++group) {
    for (const std::uint32_t row : features[group]) addTo(sums[group], row);
  }
  return sums;
}

void SparseWeights::write(kembrik::ArchiveWriter& writer) const {
  std::vector<std::uint32_t> counts, labels;
  std::vector<float> values;
  for (std::size_t row = 0; row < weights_.size(); ++row) {
    counts.push_back(static_cast<std::uint32_t>(weights_[row].size()));
  }
  for (const Weight& weight : weights_.items()) {
    labels.push_back(weight.label);
    values.push_back(weight.value);
  }
  writer.writeArray(counts);
  writer.writeArray(labels);
  writer.writeArray(values);
}

SparseWeights SparseWeights::read(kembrik::ArchiveReader& reader, std::size_t features, std::size_t labels) {
  const auto counts = reader.readArray<std::uint32_t>();
  const auto labelOf = reader.readArray<std::uint32_t>();
  // This also ensures that there are as many values as labels, so one position serves both arrays
  // below.
  const auto values = readWeights(reader, labelOf.size());
  reader.require(counts.size() == features, "its weights do not match its text features");

  SparseWeights result(labels);
  std::size_t next = 0;
  // Counts of 2, 0 and 1 give the first feature two weights, the second none and the third the
  // last one.
  for (const std::uint32_t count : counts) {
    // The subtraction cannot wrap around, because earlier counts passed this check and left the
    // position within the values.
    reader.require(count <= labels && count <= values.size() - next, "a text feature has too many weights");
    for (const std::size_t end = next + count; next < end; ++next) {
      reader.require(labelOf[next] < labels, "a weight belongs to no label");
      result.weights_.add({labelOf[next], values[next]});
    }
    result.weights_.endGroup();
  }
  reader.require(next == values.size(), "a weight belongs to no text feature");
  return result;
}

}  // namespace quenfold::inferra
