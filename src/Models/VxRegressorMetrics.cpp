/*
 * Measures how far a regressor's predictions lie from the targets, as the largest error and the
 * root mean squared error. An evaluation copies both columns into vectors of doubles, has the
 * metric utilities compare them and keeps the two results. The accessors return a fixed default
 * for an invalid result, and the texts give a plain sentence when isShowable() refuses.
 */
#include <quenfold/Models/VxRegressorMetrics.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Utilities/_MetricUtilities.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

/// A missing cell is refused like one that does not convert: any stand-in for it would falsify the metrics.
std::vector<double> numbersOf(const VxDataTable& table, const std::string& name, const std::string& role) {
  // Both refusals start with this text; the first adds the column, the second also the row,
  // counted from zero. With the cells 1, missing, 3 the error names row 1.
  const std::string refusal = "Value of " + role + " cannot be converted to doubles";
  const auto numbers = VxUntypedColumn::doubles(table[name]).doubles();
  if (!numbers) throw QuenfoldError::generic(refusal + " (column '" + name + "').");
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(numbers->count()));
  for (std::int64_t row = 0; row < numbers->count(); ++row) {
    const std::optional<double> value = numbers->element(row);
    if (!value)
      throw QuenfoldError::generic(refusal + ": row " + std::to_string(row) + " of column '" + name + "' is missing.");
    values.push_back(*value);
  }
  return values;
}

}  // namespace

VxRegressorMetrics::VxRegressorMetrics(double maximumError, double rootMeanSquaredError)
    : _ResultHolder(_ResultType<_RegressorMetrics>::value({maximumError, rootMeanSquaredError})) {}

VxRegressorMetrics VxRegressorMetrics::__evaluation(const VxDataTable& table, const std::string& targetColumn,
                                                    const std::string& predictionColumn) {
  const std::vector<double> targets = numbersOf(table, targetColumn, "targets");
  const std::vector<double> predictions = numbersOf(table, predictionColumn, "predictions");
  // An empty optional ends the evaluation here, before rmse is called on the same vectors.
  const auto maximumError = _MetricUtilities::maximumError(targets, predictions);
  if (!maximumError)
    throw QuenfoldError::generic("There are no targets or predictions to calculate the regressor metrics");
  return {*maximumError, _MetricUtilities::rmse(targets, predictions)};
}

double VxRegressorMetrics::maximumError() const {
  return isValid() ? _result.get().maximumError : defaultUninitializedMetricValue;
}

double VxRegressorMetrics::rootMeanSquaredError() const {
  return isValid() ? _result.get().rootMeanSquaredError : defaultUninitializedMetricValue;
}

std::string VxRegressorMetrics::description() const {
  if (!isShowable()) return "Error calculating max error and root mean squared error.";
  return "Max error: " + forms::fixedPoint(maximumError()) +
         "\nRoot mean squared error: " + forms::fixedPoint(rootMeanSquaredError()) + "\n";
}

// `data` goes into the sentence as it is, so "training" gives "Max error on training data is". The
// values pass through forms::percent here, but through forms::fixedPoint in description().
std::string VxRegressorMetrics::percentagesOn(const std::string& data) const {
  if (!isShowable()) return "Error calculating max error and RMSE on " + data + " data.";
  return "Max error on " + data + " data is " + forms::percent(maximumError()) + "\nRMSE on " + data + " data is " +
         forms::percent(rootMeanSquaredError()) + "\n";
}

}  // namespace quenfold
