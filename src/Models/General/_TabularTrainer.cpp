#include <quenfold/Models/General/VxClassifier.hpp>
#include <quenfold/Models/General/VxRegressor.hpp>
#include <quenfold/Models/SupportedVersion.hpp>

#include "Models/ColumnChoice.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

std::vector<std::string> featuresOf(const VxDataTable& table, const std::string& target,
                                    const std::optional<std::vector<std::string>>& requested) {
  if (!hasColumn(table, target))
    throw QuenfoldError::type(withErrorOf(table, "Target column '" + target + "' is not present in the given table."));
  return chooseFeatures(table, target, requested);
}

/// What a classifier validates on. A split is made here, the same as `generateTables` makes it, but the core is given
/// the whole table and the numbers of the rows to hold out: it checks every row before it takes them out, so that its
/// messages name the rows of `table`.
_Model::Parameters validationFor(const _TabularValidation& validation, const VxDataTable& table,
                                 const std::string& target) {
  const auto* strategy = validation.payload<VxSplitStrategy>();
  if (!strategy || !_isNewerSystem()) return _Model::Parameters::validationData(validation.table());
  const VxDataTable numbered{{"row", VxUntypedColumn(Range(0, table.size().rows))}, {"class", table[target]}};
  const std::optional<VxDataTable> held = _trainingSplit(numbered, *strategy, "class").validation;
  if (!held) return _Model::Parameters::validationData(VxDataTable());
  // An invalid part carries the error of the split, which the model road throws.
  if (!held->isValid()) return _Model::Parameters::validationData(*held);
  return _Model::Parameters::validationRows(held->column<std::int64_t>("row").toArray());
}

/// A classifier chooses its validation rows itself, and names them last. A regressor passes on what it was given,
/// first.
template <class Parameters>
std::shared_ptr<_Model> trained(const VxDataTable& table, const std::string& target,
                                const std::vector<std::string>& features, const Parameters& parameters) {
  std::vector<_Model::Parameters> options = parameters._options();
  if constexpr (requires { parameters.validation; }) {
    options.push_back(validationFor(parameters.validation, table, target));
    return std::make_shared<_Model>(Parameters::_type, table, target, features, options);
  } else {
    options.insert(options.begin(), _Model::Parameters::validationData(parameters.validationData));
    return std::make_shared<_Model>(Parameters::_type, table, target, features, options);
  }
}

}  // namespace

template <class Family, class Parameters>
_TabularTrainer<Family, Parameters>::_TabularTrainer(const VxDataTable& trainingData, const std::string& targetColumn,
                                                     const _FeatureColumns& featureColumns,
                                                     const Parameters& parameters)
    : _TabularTrainer(featuresOf(trainingData, targetColumn, featureColumns.names()), trainingData, targetColumn,
                      parameters) {}

template <class Family, class Parameters>
_TabularTrainer<Family, Parameters>::_TabularTrainer(std::vector<std::string> features, const VxDataTable& trainingData,
                                                     const std::string& targetColumn, const Parameters& parameters)
    : _TrainerWithParameters<Family, Parameters>(
          whereMemoryRunsOut("training a model on a table",
                             [&] { return trained(trainingData, targetColumn, features, parameters); }),
          parameters),
      featureColumns_(std::move(features)),
      targetColumn_(targetColumn) {}

template <class Family, class Parameters>
_TabularTrainer<Family, Parameters>::_TabularTrainer(const std::shared_ptr<_Model>& model)
    : _TrainerWithParameters<Family, Parameters>(model, defaultParameters()),
      featureColumns_(model->featureColumns()),
      targetColumn_(model->targetColumn()) {}

template class _TabularTrainer<_ClassifierTrainer, VxBoostedTreeClassifier::ModelParameters>;
template class _TabularTrainer<_ClassifierTrainer, VxRandomForestClassifier::ModelParameters>;
template class _TabularTrainer<_ClassifierTrainer, VxDecisionTreeClassifier::ModelParameters>;
template class _TabularTrainer<_ClassifierTrainer, VxLogisticRegressionClassifier::ModelParameters>;
template class _TabularTrainer<_ClassifierTrainer, VxSupportVectorClassifier::ModelParameters>;
template class _TabularTrainer<_RegressorTrainer, VxBoostedTreeRegressor::ModelParameters>;
template class _TabularTrainer<_RegressorTrainer, VxRandomForestRegressor::ModelParameters>;
template class _TabularTrainer<_RegressorTrainer, VxDecisionTreeRegressor::ModelParameters>;
template class _TabularTrainer<_RegressorTrainer, VxLinearRegressor::ModelParameters>;

}  // namespace quenfold
