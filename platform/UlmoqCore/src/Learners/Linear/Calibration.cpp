#include "Learners/Linear/Calibration.hpp"

#include <cmath>
#include <vector>

namespace quenfold::ulmoq {
namespace {

/// One factor does not need more scores than this.
constexpr std::size_t mostScores = 100'000;
constexpr double leastFactor = 1e-2, largestFactor = 1e2;
constexpr int bisections = 16;

struct Sample {
  std::vector<double> scores;
  std::uint32_t truth;
};

/// The derivative of the log loss by the factor, which rises with it. As if there were one more row of each class
/// everywhere, so that separable classes do not end in certainty.
double slopeAt(double factor, std::span<const Sample> samples) {
  const auto classCount = static_cast<double>(samples.front().scores.size());
  const double doubt = 1 / (static_cast<double>(samples.size()) + classCount);
  double slope = 0;
  std::vector<double> probabilities;
  for (const auto& [scores, truth] : samples) {
    probabilities = scores;
    for (double& score : probabilities) score *= factor;
    inferra::softmax(probabilities);
    for (std::size_t output = 0; output < scores.size(); ++output)
      slope += (probabilities[output] - doubt) * scores[output];
    slope -= (1 - doubt * classCount) * scores[truth];
  }
  return slope;
}

}  // namespace

inferra::LinearModel calibrated(const inferra::LinearModel& model, const inferra::SparseRows& rows,
                                std::span<const std::uint32_t> classes) {
  std::vector<Sample> samples;
  const std::size_t stride = 1 + rows.rowCount() * model.outputCount() / mostScores;
  for (std::size_t row = 0; row < rows.rowCount(); row += stride) {
    samples.push_back({std::vector<double>(model.outputCount()), classes[row]});
    model.score(rows.indicesOf(row), rows.valuesOf(row), samples.back().scores);
  }
  double low = leastFactor, high = largestFactor;
  for (int count = 0; count < bisections; ++count) {
    const double middle = std::sqrt(low * high);
    (slopeAt(middle, samples) < 0 ? low : high) = middle;
  }
  return model.scaled(low);
}

}  // namespace quenfold::ulmoq
