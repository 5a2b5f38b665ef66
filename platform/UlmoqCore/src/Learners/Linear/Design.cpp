#include "Learners/Linear/Design.hpp"

#include <algorithm>
#include <numeric>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t mostStripes = 16;
/// A stripe is worth a thread from this many multiplications on.
constexpr std::size_t leastStripeWork = 50'000;
/// And worth a gradient of its own once it reads each feature this often.
constexpr std::size_t leastStripeReuse = 8;
constexpr std::size_t parametersInBlock = 16'384;

void addMultiple(double factor, const double* from, double* to, std::size_t count) {
  for (std::size_t index = 0; index < count; ++index) to[index] += factor * from[index];
}

}  // namespace

inferra::LinearModel Design::modelOf(std::span<const double> parameters) const {
  const auto biases = parameters.last(outputCount(parameters));
  return {{parameters.begin(), biases.begin()}, {biases.begin(), biases.end()}};
}

double Design::sumOverStripes(std::span<double> gradient, StripeWork work) const {
  const std::size_t worthwhile =
      std::min(entryCount() * outputCount(gradient) / leastStripeWork, entryCount() / (width() + 1) / leastStripeReuse);
  const std::size_t stripeRows = kembrik::blockCount(rowCount(), std::clamp<std::size_t>(worthwhile, 1, mostStripes));
  std::vector<std::vector<double>> gradients(kembrik::blockCount(rowCount(), stripeRows));
  std::vector<double> sums(gradients.size());
  kembrik::parallelBlocks(rowCount(), stripeRows, [&](std::size_t begin, std::size_t end) {
    const std::size_t stripe = begin / stripeRows;
    gradients[stripe].resize(gradient.size());
    sums[stripe] = work(begin, end, gradients[stripe]);
  });
  kembrik::parallelBlocks(gradient.size(), parametersInBlock, [&](std::size_t begin, std::size_t end) {
    std::ranges::fill(gradient.subspan(begin, end - begin), 0);
    for (const auto& part : gradients) addMultiple(1, &part[begin], &gradient[begin], end - begin);
  });
  return std::accumulate(sums.begin(), sums.end(), 0.0);
}

std::vector<double> SparseDesign::squareSums() const {
  std::vector<double> sums(width());
  for (std::size_t entry = 0; entry < entryCount(); ++entry)
    sums[rows_.indices[entry]] += double{rows_.values[entry]} * rows_.values[entry];
  return sums;
}

double SparseDesign::sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const {
  const std::size_t outputs = outputCount(parameters);
  return sumOverStripes(gradient, [&](std::size_t begin, std::size_t end, std::span<double> part) {
    std::vector<double> scores(outputs);
    double sum = 0;
    for (std::size_t row = begin; row < end; ++row) {
      const auto indices = rows_.indicesOf(row);
      const auto values = rows_.valuesOf(row);
      std::ranges::copy(parameters.last(outputs), scores.begin());
      for (std::size_t entry = 0; entry < indices.size(); ++entry)
        addMultiple(values[entry], &parameters[indices[entry] * outputs], scores.data(), outputs);
      sum += respond(row, scores);
      for (std::size_t entry = 0; entry < indices.size(); ++entry)
        addMultiple(values[entry], scores.data(), &part[indices[entry] * outputs], outputs);
      addMultiple(1, scores.data(), part.last(outputs).data(), outputs);
    }
    return sum;
  });
}

}  // namespace quenfold::ulmoq
