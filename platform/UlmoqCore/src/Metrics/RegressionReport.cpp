/*
 * Checks the targets while copying them out, then overwrites that copy with the absolute errors,
 * from which both figures come.
 */
#include "Metrics/RegressionReport.hpp"

#include <algorithm>
#include <cmath>

#include "Tables/Conversion.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {

std::vector<double> targetsOf(const Column& targets) {
  // Comes before the general type check, which would refuse these texts without telling the cause.
  if (const auto example = decimalCommaExample(targets))
    throw Error(
        "Targets must be of type Int or Double, not String. Its cells are numbers written with a decimal comma, such "
        "as '{}', which stay texts, as only a point marks decimals.",
        quotation(*example));
  // An undefined type passes: without rows the result is empty, otherwise the loop judges the
  // cells.
  if (!targets.isNumeric() && targets.type() != Type::undefined)
    throw Error("Targets must be of type Int or Double, not {}.", nameOf(targets.type()));
  std::vector<double> numbers(targets.size());
  for (std::size_t row = 0; row < numbers.size(); ++row) {
    if (targets.isMissing(row)) throw Error("The target of row {} is missing.", row);
    numbers[row] = targets.number(row);
    if (!std::isfinite(numbers[row])) throw Error("The target of row {} is not a finite number.", row);
  }
  return numbers;
}

Parameters regressionReport(const Column& targets, std::span<const double> predictions) {
  std::vector<double> errors = targetsOf(targets);
  if (errors.empty()) throw Error("There are no rows to evaluate.");
  // `predictions` is indexed by the target's row, so it must be at least as long.
  for (std::size_t row = 0; row < errors.size(); ++row) errors[row] = std::abs(errors[row] - predictions[row]);
  const double largest = std::ranges::max(errors);
  // Errors of 3e200 and 4e200 would overflow when squared; as 0.75 and 1 they give 4e200 *
  // sqrt(1.5625 / 2), about 3.54e200. The unit is 1 for a largest error of 0 or infinity, where
  // the division would give NaN.
  const double unit = std::isnormal(largest) ? largest : 1;  // keeps the squares in range
  double squares = 0;
  for (const double error : errors) squares += std::pow(error / unit, 2);
  return {{"max_error", largest}, {"rmse", unit * std::sqrt(squares / static_cast<double>(errors.size()))}};
}

}  // namespace quenfold::ulmoq
