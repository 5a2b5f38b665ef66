#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <quenfold/Models/General/_FeatureColumns.hpp>
#include <quenfold/Models/General/_TabularParameters.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// What each of the nine tabular trainers is: a model of the kind `Parameters::_type` that predicts one column of a
/// table from others.
///
/// A feature column may hold numbers; texts, which are categories; lists of numbers or arrays, of one length; or lists
/// of texts or dictionaries, which count by key. Its cells may be missing, and a category that training has not seen is
/// no error. A classifier's labels are integers or texts, and come back as they went in.
template <class Family, class Parameters>
class _TabularTrainer : public _TrainerWithParameters<Family, Parameters> {
 public:
  /// Trains on the caller's thread, and says on standard output how many features it uses: the `featureColumns`, or all
  /// columns but the target. A name that is no such column is logged and left out.
  ///
  /// Throws `QuenfoldError` for a target that is absent or has missing cells, a column that is of no use, and an option
  /// that is out of range.
  _TabularTrainer(const VxDataTable& trainingData, const std::string& targetColumn,
                  const _FeatureColumns& featureColumns = {}, const Parameters& parameters = {});

  /// Stands for a model that has been trained, and reports the default parameters for it.
  /// Throws `QuenfoldError` if it has no target and features.
  explicit _TabularTrainer(const std::shared_ptr<_Model>& model);

  /// Every option at its default.
  [[nodiscard]] static Parameters defaultParameters() { return {}; }

  /// @name The columns that the model was trained on
  /// @{

  /// Setting them does not reach the model; only the check that `predictions` starts with.
  [[nodiscard]] const std::string& targetColumn() const { return targetColumn_; }
  /// As `targetColumn`.
  void setTargetColumn(std::string name) { targetColumn_ = std::move(name); }
  /// As `targetColumn`, for the features.
  [[nodiscard]] const std::vector<std::string>& featureColumns() const { return featureColumns_; }
  /// As `targetColumn`, for the features.
  void setFeatureColumns(std::vector<std::string> names) { featureColumns_ = std::move(names); }
  /// @}

  /// A prediction for each row. The features are found by name, and other columns are passed over.
  /// Throws `QuenfoldError` if a feature is absent or of another kind than in training.
  VxUntypedColumn predictions(const VxDataTable& table) const {
    return this->_model()->predictions(table, featureColumns_);
  }

  /// How well the model predicts the target column of `table`. Never throws: the metrics carry any error.
  typename Family::Metrics evaluation(const VxDataTable& table) const { return this->evaluationOn(table); }

 private:
  _TabularTrainer(std::vector<std::string> features, const VxDataTable& trainingData, const std::string& targetColumn,
                  const Parameters& parameters);

  std::vector<std::string> featureColumns_;
  std::string targetColumn_;
};

}  // namespace quenfold
