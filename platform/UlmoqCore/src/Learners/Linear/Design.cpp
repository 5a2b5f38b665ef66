#include "Learners/Linear/Design.hpp"

#include <algorithm>
#include <utility>

#include <Kembrik/Parallel.hpp>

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

double SparseDesign::curvatureWork(std::size_t outputs) const {
  double work = 0;
  for (std::size_t row = 0; row < rowCount(); ++row) {
    const auto entries = static_cast<double>(rows_.indicesOf(row).size() + 1);
    work += entries * (entries + 1) / 2;
  }
  return work * static_cast<double>(outputs * outputs);
}

void SparseDesign::addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const {
  const std::size_t size = (width() + 1) * outputs;
  kembrik::parallelBlocks(width() + 1, featuresInCurvatureBlock, [&](std::size_t begin, std::size_t end) {
    std::vector<double> curvature(outputs * outputs);
    std::vector<std::pair<std::uint32_t, float>> entries;
    for (std::size_t row = 0; row < rowCount(); ++row) {
      // The row's entries by feature, and the bias's 1 as the last.
      const auto indices = rows_.indicesOf(row);
      const auto values = rows_.valuesOf(row);
      entries.clear();
      for (std::size_t entry = 0; entry < indices.size(); ++entry) entries.emplace_back(indices[entry], values[entry]);
      if (!std::ranges::is_sorted(entries)) std::ranges::sort(entries);
      entries.emplace_back(static_cast<std::uint32_t>(width()), 1.0F);
      const auto first = std::ranges::lower_bound(entries, begin, {}, &std::pair<std::uint32_t, float>::first);
      if (first->first >= end) continue;
      curvatureOf(row, curvature);
      for (auto column = first; column != entries.end() && column->first < end; ++column) {
        for (std::size_t right = 0; right < outputs; ++right) {
          double* cells = matrix.data() + (column->first * outputs + right) * size;
          const double* factors = curvature.data() + right * outputs;
          const double value = column->second;
          for (std::size_t left = right; left < outputs; ++left)  // the block on the diagonal: its lower half
            cells[column->first * outputs + left] += value * value * factors[left];
          for (auto feature = column + 1; feature != entries.end(); ++feature) {
            const double product = value * feature->second;
            double* target = cells + feature->first * outputs;
            for (std::size_t left = 0; left < outputs; ++left) target[left] += product * factors[left];
          }
        }
      }
    }
  });
}

}  // namespace quenfold::ulmoq
