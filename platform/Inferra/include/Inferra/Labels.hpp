#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <Inferra/VxFeatureValue.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// The classes of a classifier, or the items of a recommender, by number: all whole numbers or all texts.
class Labels {
 public:
  /// No labels.
  Labels() = default;
  /// Labels that are whole numbers.
  explicit Labels(const std::vector<std::int64_t>& integers) : labels_(integers.begin(), integers.end()) {}
  /// Labels that are texts.
  explicit Labels(const std::vector<std::string>& texts) : labels_(texts.begin(), texts.end()) {}

  /// Reads what `write` wrote, and fails unless there are at least `fewest` labels.
  [[nodiscard]] static Labels read(kembrik::ArchiveReader& archive, std::size_t fewest = 1);
  /// Appends the type and the labels.
  void write(kembrik::ArchiveWriter& archive) const;

  /// `int_` or `string`.
  [[nodiscard]] VxFeatureType type() const { return labels_.empty() ? VxFeatureType::string : labels_[0].type(); }
  /// How many there are.
  [[nodiscard]] std::size_t size() const { return labels_.size(); }
  /// The label with that number.
  [[nodiscard]] const VxFeatureValue& operator[](std::size_t number) const { return labels_[number]; }

  /// A classifier's answer, given one probability for each label: the first of the most probable, and all the scores.
  [[nodiscard]] VxPrediction prediction(std::span<const float> probabilities) const;
  /// The same for probabilities in double precision.
  [[nodiscard]] VxPrediction prediction(std::span<const double> probabilities) const;

 private:
  std::vector<VxFeatureValue> labels_;
};

}  // namespace quenfold::inferra
