/*
 * Computes one score per output as a bias plus weighted features, from dense or sparse rows, and
 * can turn scores into probabilities. The weights lie feature by feature, with the outputs of a
 * feature side by side, and both forms of scoring add features through the same step.
 */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include <Inferra/LinearModel.hpp>

namespace quenfold::inferra {
namespace {

bool allFinite(std::span<const double> numbers) {
  return std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); });
}

}  // namespace

void softmax(std::span<double> scores) {
  // Taking the largest score off first keeps every exponent at or below zero, so nothing
  // overflows: 1000 and 1000 become 1 and 1, then 0.5 each. The largest itself counts as exactly
  // 1, so the total cannot be zero. There must be at least one score.
  const double largest = scores[positionOfLargest(scores)];
  double total = 0;
  for (double& score : scores) total += score = score < largest ? std::exp(score - largest) : 1;
  for (double& score : scores) score /= total;
}

std::size_t positionOfLargest(std::span<const double> scores) {
  return static_cast<std::size_t>(std::ranges::max_element(scores) - scores.begin());
}

LinearModel::LinearModel(std::vector<double> weights, std::vector<double> biases)
    : weights_(std::move(weights)), biases_(std::move(biases)) {
  assert(!biases_.empty() && weights_.size() % biases_.size() == 0);
}

LinearModel LinearModel::read(kembrik::ArchiveReader& reader) {
  auto biases = reader.readArray<double>();
  auto weights = reader.readArray<double>();
  // Testing for empty biases first keeps the remainder from dividing by zero.
  reader.require(!biases.empty() && weights.size() % biases.size() == 0, "its weights do not match its outputs");
  reader.require(allFinite(biases) && allFinite(weights), "a weight is not a finite number");
  return {std::move(weights), std::move(biases)};
}

void LinearModel::write(kembrik::ArchiveWriter& writer) const {
  writer.writeArray(biases_);
  writer.writeArray(weights_);
}

LinearModel LinearModel::scaled(double factor, double offset) const {
  LinearModel model = *this;
  for (double& weight : model.weights_) weight *= factor;
  // The offset goes into the bias alone, so each score s becomes s * factor + offset. With bias 1,
  // weight 2 and feature 3, a factor of 10 and an offset of 5 turn 7 into 15 + 60 = 75.
  for (double& bias : model.biases_) bias = bias * factor + offset;
  return model;
}

std::vector<double> LinearModel::scores(std::span<const float> features) const {
  assert(features.size() == featureCount());
  std::vector<double> scores = biases_;
  for (std::size_t index = 0; index < features.size(); ++index) addFeature(index, features[index], scores);
  return scores;
}

std::vector<double> LinearModel::probabilities(std::span<const float> features) const {
  std::vector<double> probabilities = scores(features);
  softmax(probabilities);
  return probabilities;
}

void LinearModel::score(std::span<const std::uint32_t> indices, std::span<const float> values,
                        std::span<double> scores) const {
  // Overwrites whatever the caller's span held. Features without an entry then add nothing, as if
  // they were zero.
  std::ranges::copy(biases_, scores.begin());
  for (std::size_t entry = 0; entry < indices.size(); ++entry) addFeature(indices[entry], values[entry], scores);
}

void LinearModel::addFeature(std::size_t index, double value, std::span<double> scores) const {
  // The span's size is the stride, so it must equal the number of outputs. With 3 outputs, the
  // weights of feature 2 start at 6.
  const double* weights = weights_.data() + index * scores.size();
  for (std::size_t output = 0; output < scores.size(); ++output) scores[output] += value * weights[output];
}

}  // namespace quenfold::inferra
