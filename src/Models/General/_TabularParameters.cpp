/*
 * Turns the parameters of the tabular trainers into printed text and into the options sent to
 * training, and works out which rows serve for validation. Text and options both come from one
 * walk over the parameters, forEachOption, so they agree in order and content except for options
 * without a label. The validation setting is a split strategy, a table or nothing, and how it is
 * applied depends on the system version.
 */
#include <quenfold/Models/General/VxClassifier.hpp>
#include <quenfold/Models/General/VxRegressor.hpp>
#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold {
namespace {

using Option = _TrainingOption;

/// Calls `visit(label, factory, value)` for each option that `p` has, in the order in which all trainers send and print
/// them. An option without a label is not printed.
template <class Parameters, class Visit>
void forEachOption(const Parameters& p, const Visit& visit) {
  // Each test asks at compile time whether the parameter type has that member, so one function
  // serves all trainers. Moving a line changes the order for every one of them.
  if constexpr (requires { p.maxDepth; }) visit("Max Depth: ", Option::maxDepth, p.maxDepth);
  if constexpr (requires { p.maxIterations; }) visit("Max Iterations: ", Option::maxIterations, p.maxIterations);
  if constexpr (requires { p.minLossReduction; })
    visit("Min Loss Reduction: ", Option::minLossReduction, p.minLossReduction);
  if constexpr (requires { p.minChildWeight; }) visit("Min Child Weight: ", Option::minChildWeight, p.minChildWeight);
  if constexpr (requires { p.randomSeed; }) visit("Random Seed: ", Option::randomSeed, p.randomSeed);
  if constexpr (requires { p.l1Penalty; }) visit("L1 Penalty: ", Option::l1Penalty, p.l1Penalty);
  if constexpr (requires { p.l2Penalty; }) visit("L2 Penalty: ", Option::l2Penalty, p.l2Penalty);
  if constexpr (requires { p.penalty; }) visit("Penalty: ", Option::penalty, p.penalty);
  if constexpr (requires { p.stepSize; }) visit("Step Size: ", Option::stepSize, p.stepSize);
  // The one option that may be unset: it is then skipped altogether. When set, it is sent but,
  // having a null label, not printed.
  if constexpr (requires { p.earlyStoppingRounds; })
    if (p.earlyStoppingRounds) visit(nullptr, Option::earlyStoppingRounds, *p.earlyStoppingRounds);
  if constexpr (requires { p.rowSubsample; }) visit("Row Subsample: ", Option::rowSubsample, p.rowSubsample);
  if constexpr (requires { p.columnSubsample; })
    visit("Column Subsample: ", Option::columnSubsample, p.columnSubsample);
  if constexpr (requires { p.convergenceThreshold; })
    visit("Convergence Threshold: ", Option::convergenceThreshold, p.convergenceThreshold);
  if constexpr (requires { p.featureRescaling; })
    visit("Feature Rescaling: ", Option::featureRescaling, p.featureRescaling);
}

std::string textOf(std::int64_t value) { return std::to_string(value); }
std::string textOf(double value) { return forms::doubleText(value); }
// Needs its own overload, since a bool would convert equally well to either numeric type and the
// call would be ambiguous.
std::string textOf(bool value) { return value ? "true" : "false"; }

}  // namespace

_TabularValidation _TabularValidation::from(const std::optional<VxDataTable>& table) {
  if (!table) return split();
  // No table at all means a split, whereas a table without rows means no validation, though only
  // on newer systems; older ones hold the empty table as it is.
  return _isNewerSystem() && table->size().rows == 0 ? none() : holding(*table);
}

// Three outcomes: a split has no table yet and gives nullopt, no validation gives a
// default-constructed table, and otherwise the held table is returned.
std::optional<VxDataTable> _TabularValidation::table() const {
  if (payload<VxSplitStrategy>()) return std::nullopt;
  return isNone() ? VxDataTable() : *payload<VxDataTable>();
}

VxDataTable::ValidationSplit _TabularValidation::generateTables(const VxDataTable& trainingData,
                                                                const std::optional<std::string>& classColumn) const {
  // Older systems do no dividing here: all training rows stay, and a split is passed on as
  // nullopt.
  if (!_isNewerSystem()) return {table(), trainingData};
  const auto [validation, training] = divide(trainingData, std::identity(), classColumn);
  // On this path the validation table is always present, with a default-constructed one standing
  // for none.
  return {validation.value_or(VxDataTable()), training};
}

template <class Self>
std::string _TabularParameters<Self>::description() const {
  std::string text;
  forEachOption(static_cast<const Self&>(*this), [&](const char* label, auto, auto value) {
    // A maximum depth of 6 adds the line "Max Depth: 6". The null test must come first, as the
    // label is appended as a C string.
    if (label) text += label + textOf(value) + "\n";
  });
  return text;
}

template <class Self>
std::vector<Option> _TabularParameters<Self>::_options() const {
  std::vector<Option> options;
  // The same walk, with labels ignored: each factory wraps its value as an option, including those
  // that are not printed.
  forEachOption(static_cast<const Self&>(*this),
                [&](const char*, auto factory, auto value) { options.push_back(factory(value)); });
  return options;
}

// The member bodies are defined in this source file only, so each parameter type used elsewhere
// must be instantiated here, or the program will not link.
template struct _TabularParameters<VxBoostedTreeClassifier::ModelParameters>;
template struct _TabularParameters<VxRandomForestClassifier::ModelParameters>;
template struct _TabularParameters<VxDecisionTreeClassifier::ModelParameters>;
template struct _TabularParameters<VxLogisticRegressionClassifier::ModelParameters>;
template struct _TabularParameters<VxSupportVectorClassifier::ModelParameters>;
template struct _TabularParameters<VxBoostedTreeRegressor::ModelParameters>;
template struct _TabularParameters<VxRandomForestRegressor::ModelParameters>;
template struct _TabularParameters<VxDecisionTreeRegressor::ModelParameters>;
template struct _TabularParameters<VxLinearRegressor::ModelParameters>;

}  // namespace quenfold
