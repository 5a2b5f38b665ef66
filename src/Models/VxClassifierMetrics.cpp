/*
 * Holds the results of evaluating a classifier, or the error that took their place. When the
 * object is built from values, completed() fills in those not supplied, and the getters go through
 * answer(), which returns a stand-by value if an error is held. __evaluation() obtains metrics by
 * sending a table of labels and predictions to the core. The descriptions are put together from
 * texts that the held object makes, or from the error.
 */
#include <functional>

#include <quenfold/Models/VxClassifierMetrics.hpp>
#include <quenfold/Models/_Model.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>

#include "Models/CoreArguments.hpp"
#include "Models/_ClassifierMetrics.hpp"

namespace quenfold {
namespace {

using Metrics = VxClassifierMetrics;
using Held = _ClassifierMetrics;

// Stands both for a metric that was not supplied and for any metric of an object that holds an
// error. Only isValid() tells the two apart.
constexpr double unknown = defaultUninitializedMetricValue;

// A table without columns, such as the one completed() uses for a missing confusion table, has
// nothing to rename and is returned as it is.
VxDataTable withDisplayNames(VxDataTable confusion) {
  if (confusion.size().columns == 0) return confusion;
  confusion.renameColumn(cmTruthColumnKey, prLabelNameKey);
  confusion.renameColumn(cmPredictedColumnKey, prPredictedKey);
  confusion.renameColumn(cmCountColumnKey, prCountKey);
  return confusion;
}

// A missing number of examples becomes 0, unlike the other numbers, which become `unknown`. The
// result is const, so code that shares it cannot change it.
std::shared_ptr<const Held> completed(const Metrics::Values& values) {
  return std::make_shared<const Held>(Held{.classificationError = values.classificationError.value_or(unknown),
                                           .confusion = withDisplayNames(values.confusion.value_or(VxDataTable())),
                                           .precisionRecall = values.precisionRecall.value_or(VxDataTable()),
                                           .numberOfExamples = values.numberOfExamples.value_or(0),
                                           .precision = values.precision.value_or(unknown),
                                           .auc = values.auc.value_or(unknown),
                                           .recall = values.recall.value_or(unknown),
                                           .f1Score = values.f1Score.value_or(unknown),
                                           .logLoss = values.logLoss.value_or(unknown),
                                           .rocCurve = values.rocCurve.value_or(VxDataTable())});
}

}  // namespace

// Holds a value and not an error, with each metric filled in by completed().
Metrics::VxClassifierMetrics() : Metrics(Values()) {}

Metrics::VxClassifierMetrics(const Values& values) : _ResultHolder(decltype(_result)::value(completed(values))) {}

// Precision, recall, F1 score, AUC and log loss stay unset here and read as `unknown`, and the ROC
// curve is an empty table.
Metrics::VxClassifierMetrics(double classificationError, const VxDataTable& confusion,
                             const VxDataTable& precisionRecall, std::int64_t numberOfExamples)
    : Metrics(Values{classificationError, confusion, precisionRecall, numberOfExamples}) {}

Metrics Metrics::__evaluation(const VxDataTable& table, const std::string& labelColumn,
                              const std::string& predictionColumn, const std::vector<std::string>& classes) {
  using enum VxDataValue::ValueType;
  _ValidationUtilities::validateTableFormat(table, "Prediction", "Label", {predictionColumn}, labelColumn);
  // The labels must be strings, but the predictions must be dictionaries, so a column of plain
  // predicted labels is refused.
  _ValidationUtilities::validateTableTypes(table, {labelColumn}, string, predictionColumn, dictionary);
  const VxUntypedColumn predictions = table[predictionColumn];
  if (!predictions.isValid())
    throw QuenfoldError::type("The provided VxDataTable does not contain a valid column of predictions.");

  // The class names travel in a nested map under classKeyName, which is passed below as the
  // optional arguments.
  const std::map<std::string, std::vector<std::string>> options{{classKeyName, classes}};
  // The predictions reach the core both inside the table and as a separate column argument.
  return _Model::makeClassifierEvaluationMetrics(
      QNFCallFunction(evaluateClassifierMethodName, coreArguments({{parameterTableKey, table},
                                                                   {parameterTargetKey, labelColumn},
                                                                   {metricKey, reportKey},
                                                                   {parameterPredictionKey, predictions},
                                                                   {parameterOptionalArguments2Key, options}})));
}

// std::invoke reads `member` if it is a field and calls it if it is a method, so one template
// serves both. The return type is deduced from the stand-by value, which is why callers pass
// std::string() and not a literal, from which a pointer would be deduced. For example, auc() on an
// object with an error skips the held result and returns `unknown`.
template <class Member, class Answer>
Answer Metrics::answer(Member member, Answer standBy) const {
  return isValid() ? std::invoke(member, *_result.get()) : standBy;
}

double Metrics::classificationError() const { return answer(&Held::classificationError, unknown); }
double Metrics::precision() const { return answer(&Held::precision, unknown); }
double Metrics::recall() const { return answer(&Held::recall, unknown); }
double Metrics::f1Score() const { return answer(&Held::f1Score, unknown); }
double Metrics::auc() const { return answer(&Held::auc, unknown); }
double Metrics::logLoss() const { return answer(&Held::logLoss, unknown); }

// The stand-by is an empty table, as completed() also uses for a table that was not supplied.
VxDataTable Metrics::confusion() const { return answer(&Held::confusion, VxDataTable()); }
VxDataTable Metrics::precisionRecall() const { return answer(&Held::precisionRecall, VxDataTable()); }
VxDataTable Metrics::rocCurve() const { return answer(&Held::rocCurve, VxDataTable()); }

// This text and the four below are empty if an error is held, so a caller who wants the reason
// must ask description() or debugDescription().
std::string Metrics::accuracyDescription() const { return answer(&Held::accuracyDescription, std::string()); }

std::string Metrics::confusionMatrixDescription() const {
  return answer(&Held::confusionMatrixDescription, std::string());
}

std::string Metrics::precisionRecallDescription() const {
  return answer(&Held::precisionRecallDescription, std::string());
}

std::string Metrics::trellenTrainAccuracyDescription() const {
  return answer(&Held::trellenTrainAccuracyDescription, std::string());
}

std::string Metrics::trellenValidationAccuracyDescription() const {
  return answer(&Held::trellenValidationAccuracyDescription, std::string());
}

std::string Metrics::description() const {
  // Without this check an error would print as a bare rule line, because the three parts would be
  // empty.
  if (!isValid()) return error()->description();
  return ruleLine + accuracyDescription() + confusionMatrixDescription() + precisionRecallDescription();
}

// The short form has the accuracy text alone, without the rule line, the confusion matrix or
// precision and recall.
std::string Metrics::debugDescription() const { return isValid() ? accuracyDescription() : error()->description(); }

// The type inside the std::any depends on the state: a KBAttributedString for a valid result and a
// std::string for an error. A caller must check which one it holds, as std::any_cast by value to
// the other type throws.
std::any Metrics::trellenDescription() const {
  return isValid() ? std::any(KBAttributedString(debugDescription())) : std::any(debugDescription());
}

}  // namespace quenfold
