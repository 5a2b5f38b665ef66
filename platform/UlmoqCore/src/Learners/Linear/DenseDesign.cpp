/*
 * Fits a linear model on standardised features without storing them. Construction measures the
 * mean and deviation of the features; after that a sweep multiplies the raw rows as they are, with
 * the shift and scale moved into the model before the product and into the gradient after it. Only
 * the second derivatives standardise values, one row at a time in a small buffer. Parameters
 * therefore belong to standardised features and must pass through the conversion to a model before
 * they fit raw rows.
 */
#include <algorithm>
#include <cmath>

#include <Kembrik/Parallel.hpp>

#include "Learners/Linear/Design.hpp"
#include "Learners/MatrixProduct.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// This many rows are still in the cache when their derivatives come back.
constexpr std::size_t rowsInBlock = 128;
constexpr std::size_t featuresInBlock = 64;
/// A feature that varies by less than this share of its mean varies by rounding only.
constexpr double leastRelativeDeviation = 1e-5;

}  // namespace

DenseDesign::DenseDesign(DenseRows rows)
    : rows_(rows),
      means_(rows.width),
      scales_(rows.width),
      squareSums_(rows.width),
      stripes_(rows.rowCount(), rows.width, rows.values.size()) {
  kembrik::parallelBlocks(rows.width, featuresInBlock,
                          [&](std::size_t begin, std::size_t end) { measure(begin, end); });
}

void DenseDesign::measure(std::size_t firstFeature, std::size_t endFeature) {
  const auto count = static_cast<double>(rowCount());
  for (std::size_t row = 0; row < rowCount(); ++row) {
    const auto values = rows_.row(row);
    for (std::size_t feature = firstFeature; feature < endFeature; ++feature) {
      means_[feature] += values[feature];
      squareSums_[feature] += double{values[feature]} * values[feature];
    }
  }
  for (std::size_t feature = firstFeature; feature < endFeature; ++feature) {
    const double mean = means_[feature] /= count;
    // A single NaN or infinite value carries through the sum, so checking the mean covers the
    // whole column. Without rows, 0 / 0 ends here too.
    if (!std::isfinite(mean)) throw Error("Feature {} of the training examples is not always finite.", feature);
    // Rounding can leave the variance of a nearly constant feature just below zero, whose root
    // would be NaN.
    const double deviation = std::sqrt(std::max(squareSums_[feature] / count - mean * mean, 0.0));
    // Otherwise the scale keeps the zero it was constructed with, which takes the feature out of
    // the fit. With a mean of 1000, a deviation of 0.005 is below the limit of 0.01 and counts as
    // constant.
    if (deviation > leastRelativeDeviation * std::abs(mean)) scales_[feature] = 1 / deviation;
    // A column with mean 0 and variance 1 has squares that sum to the number of rows.
    squareSums_[feature] = scales_[feature] == 0 ? 0 : count;
  }
}

// Rewrites p · (x − mean) · scale as a weight p · scale on the raw x, and takes the rest from the
// bias. With mean 10, deviation 2 and p = 3, the weight is 1.5 and the bias falls by 15: x = 12
// gives 3 either way.
inferra::LinearModel DenseDesign::modelOf(std::span<const double> parameters) const {
  const std::size_t outputs = outputCount(parameters);
  std::vector<double> weights(width() * outputs);
  std::vector<double> biases(parameters.last(outputs).begin(), parameters.end());
  for (std::size_t feature = 0, index = 0; feature < width(); ++feature) {
    for (std::size_t output = 0; output < outputs; ++output, ++index) {
      weights[index] = parameters[index] * scales_[feature];
      biases[output] -= weights[index] * means_[feature];
    }
  }
  return {std::move(weights), std::move(biases)};
}

double DenseDesign::sweep(std::span<const double> parameters, Response respond, std::span<double> gradient) const {
  const inferra::LinearModel model = modelOf(parameters);
  const std::vector<float> weights(model.weights().begin(), model.weights().end());
  const std::size_t outputs = model.outputCount();

  const double total = stripes_.sum(gradient, [&](std::size_t begin, std::size_t end, std::span<float> part) {
    std::vector<float> block(rowsInBlock * outputs);
    std::vector<double> scores(outputs), biasGradient(outputs);
    double sum = 0;
    for (std::size_t first = begin; first < end; first += rowsInBlock) {
      const std::size_t count = std::min(rowsInBlock, end - first);
      multiply('N', count, outputs, width(), rows_.row(first).data(), weights.data(), 0, block.data());
      for (std::size_t row = 0; row < count; ++row) {
        float* cells = &block[row * outputs];
        for (std::size_t output = 0; output < outputs; ++output)
          scores[output] = cells[output] + model.biases()[output];
        // From here on `scores` holds derivatives, no longer scores.
        sum += respond(first + row, scores);
        // The bias sums the derivatives as rounded to float, the same numbers that the product
        // below takes, so that the correction by the means after the sweep matches.
        for (std::size_t output = 0; output < outputs; ++output)
          biasGradient[output] += cells[output] = static_cast<float>(scores[output]);
      }
      multiply('T', width(), outputs, count, rows_.row(first).data(), block.data(), 1, part.data());
    }
    std::ranges::copy(biasGradient, part.last(outputs).begin());
    return sum;
  });

  const auto biasGradient = gradient.last(outputs);
  // The chain rule back to standardised features: a raw derivative of 50, with mean 10, bias
  // derivative 4 and scale 0.5, becomes (50 − 40) · 0.5 = 5. A constant feature gets 0.
  for (std::size_t feature = 0, index = 0; feature < width(); ++feature)
    for (std::size_t output = 0; output < outputs; ++output, ++index)
      gradient[index] = (gradient[index] - means_[feature] * biasGradient[output]) * scales_[feature];
  return total;
}

double DenseDesign::curvatureWork(std::size_t outputs) const {
  const auto features = static_cast<double>(width() + 1);
  return static_cast<double>(rowCount()) * features * (features + 1) / 2 * static_cast<double>(outputs * outputs);
}

void DenseDesign::addCurvature(std::size_t outputs, RowCurvature curvatureOf, std::span<double> matrix) const {
  const std::size_t size = (width() + 1) * outputs;
  kembrik::parallelBlocks(width() + 1, featuresInCurvatureBlock, [&](std::size_t begin, std::size_t end) {
    std::vector<double> curvature(outputs * outputs), standard(width() + 1, 1);  // the last is the bias's
    // Each block of columns passes over all rows in order and asks for their curvature itself, so
    // no row's curvature has to be kept.
    for (std::size_t row = 0; row < rowCount(); ++row) {
      const auto values = rows_.row(row);
      for (std::size_t feature = begin; feature < width(); ++feature)
        standard[feature] = (values[feature] - means_[feature]) * scales_[feature];
      curvatureOf(row, curvature);
      for (std::size_t column = begin; column < end; ++column) {
        for (std::size_t feature = column; feature <= width(); ++feature) {
          const double product = standard[feature] * standard[column];
          for (std::size_t right = 0; right < outputs; ++right) {
            double* cells = &matrix[(column * outputs + right) * size + feature * outputs];
            // On the diagonal block, starting at `right` leaves out the cells above the matrix's
            // diagonal.
            for (std::size_t left = feature == column ? right : 0; left < outputs; ++left)
              cells[left] += product * curvature[left * outputs + right];
          }
        }
      }
    }
  });
}

}  // namespace quenfold::ulmoq
