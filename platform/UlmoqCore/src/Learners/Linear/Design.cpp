#include "Learners/Linear/Design.hpp"

#include <algorithm>

namespace quenfold::ulmoq {
namespace {

void addMultiple(double factor, const double* from, double* to, std::size_t count) {
  for (std::size_t index = 0; index < count; ++index) to[index] += factor * from[index];
}

}  // namespace

inferra::LinearModel Design::modelOf(std::span<const double> parameters) const {
  const auto biases = parameters.last(outputCount(parameters));
  return {{parameters.begin(), biases.begin()}, {biases.begin(), biases.end()}};
}

std::vector<double> SparseDesign::squareSums() const {
  std::vector<double> sums(width());
  for (std::size_t entry = 0; entry < entryCount(); ++entry)
    sums[rows_.indices[entry]] += double{rows_.values[entry]} * rows_.values[entry];
  return sums;
}

double SparseDesign::sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const {
  const std::size_t outputs = outputCount(parameters);
  return stripes_.sum(gradient, [&](std::size_t begin, std::size_t end, std::span<double> part) {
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
