#include <algorithm>
#include <cmath>
#include <numeric>

#include <quenfold/Utilities/_MetricUtilities.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {
namespace {

std::vector<double> absoluteErrors(const std::vector<double>& target, const std::vector<double>& prediction) {
  if (target.size() != prediction.size())
    throw QuenfoldError::generic("Size of targets " + std::to_string(target.size()) + " and predictions " +
                                 std::to_string(prediction.size()) + " do not match");
  std::vector<double> errors(target.size());
  std::ranges::transform(target, prediction, errors.begin(), [](double a, double b) { return std::abs(a - b); });
  return errors;
}

}  // namespace

double _MetricUtilities::rmse(const std::vector<double>& target, const std::vector<double>& prediction) {
  const std::vector<double> errors = absoluteErrors(target, prediction);
  return std::sqrt(std::inner_product(errors.begin(), errors.end(), errors.begin(), 0.0) /
                   static_cast<double>(errors.size()));
}

std::optional<double> _MetricUtilities::maximumError(const std::vector<double>& target,
                                                     const std::vector<double>& prediction) {
  std::optional<double> largest;
  for (double error : absoluteErrors(target, prediction))
    if (!largest || error > *largest || std::isnan(error)) largest = error;
  return largest;
}

}  // namespace quenfold
