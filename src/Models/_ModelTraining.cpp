// How a `_Model` comes to be.

#include <quenfold/Models/_Model.hpp>
#include <quenfold/Utilities/_PowerUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>

#include "Models/ColumnChoice.hpp"
#include "Models/CoreArguments.hpp"
#include "Models/TrainingCalls.hpp"
#include "Utilities/TemporaryFiles.hpp"

namespace quenfold {
namespace {

/// The result of `work`, during which the machine stays awake. If both the work and the release fail, the work's error
/// is the one that is thrown.
template <class Work>
auto whileAwake(const Work& work) {
  // nullaryDo keeps the outcome, value or error, instead of letting an error escape, so the
  // release below is reached either way. A failed release is reported only if the work itself
  // succeeded.
  const std::uint32_t assertion = _PowerUtilities::createPowerAssertion();
  const auto outcome = nullaryDo(work);
  const auto release = nullaryDo([&] { return _PowerUtilities::endPowerAssertion(assertion); });
  if (outcome.ifValid()) release.get();
  return outcome.get();
}

/// The result of a call of the runtime, whose own error follows `reason`.
template <class Call>
auto orFailWith(const std::string& reason, const Call& call) {
  try {
    return call();
  } catch (const KBError& error) {
    throw QuenfoldError::generic(reason + " " + error.what());
  }
}

}  // namespace

// Carries everything a model's members need, so that both constructors can pass the result of
// load() to the one that fills them.
struct _Model::Loaded {
  QNFModel impl;
  VxModel model;
  ModelType type;
};

_Model::_Model(Loaded loaded) : impl_(std::move(loaded.impl)), model_(std::move(loaded.model)), type_(loaded.type) {}

_Model::_Model(ModelType type, const VxDataTable& table, const std::string& target,
               const std::optional<std::vector<std::string>>& features, const std::vector<Parameters>& parameters)
    : _Model(whileAwake([&] {
        // The options have to reach the core before the training starts, and load() comes last
        // because it exports what was trained. All of it runs inside whileAwake, so compiling is
        // covered as well.
        const QNFModel impl(type._coreName());
        const TrainingCalls calls = assembleTrainingCalls(type, table, target, features, parameters);
        if (calls.initialization) impl.callFunction(initializeOptionsMethodName, *calls.initialization);
        impl.callFunction(trainMethodName, calls.training);
        return load(impl, false);
      })) {}

// Takes a core model as it is, without training it or holding a power assertion. A failure to
// compile names the file here, which it does not after training.
_Model::_Model(const QNFModel& impl) : _Model(load(impl, true)) {}

_Model::Loaded _Model::load(const QNFModel& impl, bool failureNamesFile) {
  const ModelType type = ModelType::modelType(impl.name());
  const std::string path = tmpPath() + type.description() + modelExtension;

  // The path holds nothing of this model but its kind, so two models of one kind can meet at the
  // same file. The lock is kept until the function returns and so spans export, compiling and
  // loading.
  const auto lock = lockTemporaryFiles();
  impl.callFunction(exportMethodName, coreArguments({{parameterFilenameKey, path}}));
  const URL compiled =
      orFailWith(failureNamesFile ? "Unable to compile model at " + path + "." : "Unable to compile model.",
                 [&] { return VxModel::compileModelAtURL(path); });
  return {impl,
          orFailWith("Unable to load VxModel from compiled model URL: " + compiled.description(),
                     [&] { return VxModel::modelWithContentsOfURL(compiled); }),
          type};
}

// What counts is whether `regressor` or `classifier` is given, not whether it is true, and if both
// are given the regressor is chosen. With neither, nothing is sent to the core.
std::shared_ptr<_Model> _Model::make(std::optional<bool> regressor, std::optional<bool> classifier,
                                     const VxDataTable& table, const std::string& targetColumn,
                                     const std::optional<std::vector<std::string>>& featureColumns) {
  if (!hasColumn(table, targetColumn)) {
    const std::string reason =
        withErrorOf(table, "Target column name '" + targetColumn + "' is not present in the training data.");
    _print(reason);
    throw QuenfoldError::type(reason);
  }
  if (!regressor.has_value() && !classifier.has_value()) throw QuenfoldError::generic("Unable to create a model.");

  // The chosen features travel inside a dictionary of optional arguments, while the target is an
  // argument of its own.
  const std::map<std::string, std::vector<std::string>> options{
      {featureColumnsKey, chooseFeatures(table, targetColumn, featureColumns)}};
  const QNFVariant reply = QNFCallFunction(regressor.has_value() ? automaticRegressorKey : automaticClassifierKey,
                                           coreArguments({{parameterTableKey, table},
                                                          {parameterTargetKey, targetColumn},
                                                          {validationDataKey, autoKey},
                                                          {parameterOptionalArguments2Key, options}}));
  // The core has already chosen and trained this model, so the constructor only exports, compiles
  // and loads it.
  return std::make_shared<_Model>(reply.model());
}

}  // namespace quenfold
