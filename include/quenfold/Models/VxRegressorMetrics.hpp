#pragma once

#include <string>

#include <Kembrik/AttributedString.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// The values of valid `VxRegressorMetrics`.
struct _RegressorMetrics {
  double maximumError;          ///< The largest absolute error.
  double rootMeanSquaredError;  ///< The root of the mean squared error.
};

/// How far a regressor's predictions are from the truth, in the target's units; or the error that kept that from being
/// measured. Invalid metrics answer -1.
class [[nodiscard]] VxRegressorMetrics : public _ResultHolder<_RegressorMetrics> {
 public:
  using _ResultHolder::_ResultHolder;

  /// Valid metrics with these values, whatever they are.
  VxRegressorMetrics(double maximumError, double rootMeanSquaredError);

  /// The metrics of predictions that were made elsewhere. Throws `QuenfoldError::generic` if there are no rows, or a
  /// column is absent or has a cell that is missing or no number.
  static VxRegressorMetrics __evaluation(const VxDataTable& table, const std::string& targetColumn,
                                         const std::string& predictionColumn);

  /// The largest absolute error.
  [[nodiscard]] double maximumError() const;
  /// The root of the mean squared error.
  [[nodiscard]] double rootMeanSquaredError() const;

  /// @name Texts
  /// @{

  /// Unless both values are zero or more, each is a fixed sentence that says they could not be calculated.
  /// `trainingDesc` and `validationDesc` give the values as percentages: times 100.
  [[nodiscard]] std::string description() const;
  [[nodiscard]] std::string debugDescription() const { return description(); }
  [[nodiscard]] KBAttributedString trellenDescription() const { return KBAttributedString(description()); }
  [[nodiscard]] std::string trainingDesc() const { return percentagesOn("training"); }
  [[nodiscard]] std::string validationDesc() const { return percentagesOn("validation"); }
  /// @}

 private:
  [[nodiscard]] bool isShowable() const { return rootMeanSquaredError() >= 0 && maximumError() >= 0; }
  [[nodiscard]] std::string percentagesOn(const std::string& data) const;
};

}  // namespace quenfold
