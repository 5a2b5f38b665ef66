#pragma once

#include <cstdint>
#include <span>

#include <Inferra/Text/FeatureIndex.hpp>
#include <Inferra/Text/Grid.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// What each feature adds to the score of each label. Most features say something of few labels, so only those weights
/// are kept.
class SparseWeights {
 public:
  /// Keeps the cells of `weights`, a row for each feature, that are at least `smallest` in magnitude.
  SparseWeights(const Grid& weights, float smallest);

  /// Adds `factor` times the weights of one feature to `scores`, which has a place for each label.
  void addTo(std::span<float> scores, std::uint32_t row, float factor = 1) const {
    for (const Weight& weight : weights_[row]) scores[weight.label] += factor * weight.value;
  }
  /// For each group of features, the sum of their weights.
  [[nodiscard]] Grid sumsOf(const FeatureRows& features) const;

  /// Appends the weights to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, and checks that it fits that many features and labels.
  [[nodiscard]] static SparseWeights read(kembrik::ArchiveReader& reader, std::size_t features, std::size_t labels);

 private:
  struct Weight {
    std::uint32_t label;
    float value;
  };

  explicit SparseWeights(std::size_t labels) : labels_(labels) {}

  std::size_t labels_;
  Ragged<Weight> weights_;
};

}  // namespace quenfold::inferra
