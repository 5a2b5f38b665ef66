#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// Turns scores into probabilities that are proportional to their exponentials, in place.
void softmax(std::span<double> scores);

/// The position of the largest of `scores`, which must not be empty; the first one if there is a tie.
[[nodiscard]] std::size_t positionOfLargest(std::span<const double> scores);

/// Weighted sums of features: one score for each output. Immutable, so any number of threads may use it.
class LinearModel {
 public:
  /// Takes one bias for each output, at least one, and the weights feature by feature: that of feature `f` for output
  /// `o` stands at `f * biases.size() + o`.
  LinearModel(std::vector<double> weights, std::vector<double> biases);

  /// Reads what `write` wrote. Throws the reader's error unless the sizes agree and every number is finite.
  [[nodiscard]] static LinearModel read(kembrik::ArchiveReader& reader);
  /// Appends the model to a payload.
  void write(kembrik::ArchiveWriter& writer) const;

  /// @name What the model is made of
  /// @{

  /// The sizes, and the weights and biases that the model was made with.
  [[nodiscard]] std::size_t featureCount() const { return weights_.size() / biases_.size(); }
  [[nodiscard]] std::size_t outputCount() const { return biases_.size(); }
  [[nodiscard]] const std::vector<double>& weights() const { return weights_; }
  [[nodiscard]] const std::vector<double>& biases() const { return biases_; }
  /// @}

  /// The model whose scores are these times `factor`, plus `offset`.
  [[nodiscard]] LinearModel scaled(double factor, double offset = 0) const;

  /// The scores of one example, which has exactly `featureCount` features.
  [[nodiscard]] std::vector<double> scores(std::span<const float> features) const;
  /// The softmax of `scores`.
  [[nodiscard]] std::vector<double> probabilities(std::span<const float> features) const;

  /// Fills `scores`, of `outputCount` places, for an example whose features are zero except at `indices`, each of which
  /// is below `featureCount`.
  void score(std::span<const std::uint32_t> indices, std::span<const float> values, std::span<double> scores) const;

 private:
  void addFeature(std::size_t index, double value, std::span<double> scores) const;

  std::vector<double> weights_;
  std::vector<double> biases_;
};

}  // namespace quenfold::inferra
