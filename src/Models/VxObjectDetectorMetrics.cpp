/*
 * Has a detector's predictions scored by the core and turns the reply into numbers and text. An
 * evaluation checks the table's format and column types, passes the table and its column of
 * predictions to the core, and gives the reply to detectorMetricsOf, which reads two means and two
 * dictionaries by class out of it. The result holder then keeps either those four values or an
 * error. The accessors answer an error with default values, while the description answers it with
 * the error's own text.
 */
#include <quenfold/Models/VxObjectDetectorMetrics.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/QNFModel.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/CoreArguments.hpp"
#include "Models/DetectorReport.hpp"

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

// The integer is tried first, so a score that arrives as the whole number 1 is read as 1.0 instead
// of being refused. The callers turn an empty result into an error that names the entry.
std::optional<double> numberIn(const VxDataValue& cell) {
  if (const auto integer = cell.intValue()) return static_cast<double>(*integer);
  return cell.doubleValue();
}

double meanIn(const QNFParameters& report, const char* key) {
  if (const auto number = numberIn(VxDataValue(report.featureValue(key)))) return *number;
  throw QuenfoldError::generic("The entry '" + std::string(key) + "' of the detector's report is not a number.");
}

// One label that is not a text, or one value that is not a number, refuses the whole entry, so a
// map that comes back has lost no class. An empty dictionary gives an empty map.
std::map<std::string, double> classesIn(const QNFParameters& report, const char* key) {
  const auto entries = VxDataValue(report.featureValue(key)).dictionaryValue();
  if (!entries)
    throw QuenfoldError::generic("The entry '" + std::string(key) + "' of the detector's report is not a dictionary.");
  std::map<std::string, double> byClass;
  for (const auto& [label, value] : *entries) {
    const auto text = label.stringValue();
    const auto number = numberIn(value);
    if (!text || !number)
      throw QuenfoldError::generic("The entry '" + std::string(key) + "' of the detector's report holds " +
                                   label.description() + ": " + value.description() + ".");
    byClass[*text] = *number;
  }
  return byClass;
}

// The classes come out in the map's order, sorted by label, each on its own line. "Optional(" and
// the space before the line break are literal parts of the text. An empty map adds nothing, not
// even the heading.
std::string perClassLines(const std::string& heading, const std::map<std::string, double>& byClass) {
  std::string lines;
  for (const auto& [label, value] : byClass)
    lines += heading + label + " : Optional(" + forms::doubleText(value) + ") \n";
  return lines;
}

}  // namespace

// Failure takes two routes: a reply that is not a set of parameters comes back as metrics that
// hold an error, while a parameter of the wrong kind throws. A caller has to be ready for both.
VxObjectDetectorMetrics detectorMetricsOf(const QNFVariant& reply) {
  if (!reply.isParameters())
    return VxObjectDetectorMetrics(QuenfoldError::generic("Unable to get VxObjectDetectorMetrics."));
  const QNFParameters report = reply.parameters();
  // The means are read before the dictionaries, so if entries of both sorts are bad, the error
  // names a mean.
  const VxObjectDetectorMetrics::MeanAveragePrecision means{meanIn(report, meanAveragePrecisionKey),
                                                            meanIn(report, meanAveragePrecision50Key)};
  return {{classesIn(report, averagePrecisionKey), classesIn(report, averagePrecision50Key)}, means};
}

// Two pairs are flattened into one record: by class at varied thresholds, by class at 50%, then
// the means in the same order. Both members of a pair have the same type, so a swap here would
// still compile.
VxObjectDetectorMetrics::VxObjectDetectorMetrics(const AveragePrecision& averagePrecision,
                                                 const MeanAveragePrecision& meanAveragePrecision)
    : _ResultHolder(_ResultType<_ObjectRecognitionMetrics>::value({averagePrecision.variedIoU, averagePrecision.IoU50,
                                                                   meanAveragePrecision.variedIoU,
                                                                   meanAveragePrecision.IoU50})) {}

VxObjectDetectorMetrics VxObjectDetectorMetrics::__evaluation(const VxDataTable& table, const std::string& imageColumn,
                                                              const std::string& annotationColumn,
                                                              const std::string& predictionColumn,
                                                              const std::vector<std::string>& classes) {
  _ValidationUtilities::validateTableFormat(table, "ImageURL", "Annotation", {imageColumn}, annotationColumn);
  _ValidationUtilities::validateTableTypes(table, {imageColumn}, ValueType::string, annotationColumn,
                                           ValueType::sequence);
  _ValidationUtilities::validateTableTypes(table, {predictionColumn}, ValueType::sequence);

  // The predictions travel to the core as a column of their own, whereas the images and
  // annotations are named as columns of the table that goes along.
  const VxUntypedColumn predictions = table[predictionColumn];
  if (!predictions.isValid())
    throw QuenfoldError::type("The provided VxDataTable does not contain a valid column of predictions.");
  // The class names go one level down, as the entry "classes" of a dictionary that is itself a
  // single argument.
  const std::map<std::string, std::vector<std::string>> options{{"classes", classes}};
  return detectorMetricsOf(QNFCallFunction(evaluateObjectDetectorMethodName,
                                           coreArguments({{parameterTableKey, table},
                                                          {parameterAnnotationColumnNameKey, annotationColumn},
                                                          {parameterImageColumnNameKey, imageColumn},
                                                          {"prediction", predictions},
                                                          {parameterOptionalArguments2Key, options}})));
}

// An error gives a default pair, so an empty result alone does not tell a failed evaluation from
// one without classes.
VxObjectDetectorMetrics::AveragePrecision VxObjectDetectorMetrics::averagePrecision() const {
  if (const auto* values = _result.ifValid()) return {values->averagePrecisionVaried, values->averagePrecision50};
  return {};
}

VxObjectDetectorMetrics::MeanAveragePrecision VxObjectDetectorMetrics::meanAveragePrecision() const {
  if (const auto* values = _result.ifValid())
    return {values->meanAveragePrecisionVaried, values->meanAveragePrecision50};
  return {};
}

std::string VxObjectDetectorMetrics::description() const {
  const auto* values = _result.ifValid();
  // error() is dereferenced without a check, which relies on the holder having an error whenever
  // it has no values.
  if (!values) return error()->description();
  return "----------------------------------\n"
         "Mean Average Precision at Varied Intersection-over-Union Thresholds: " +
         forms::doubleText(values->meanAveragePrecisionVaried) +
         " \nMean Average Precision at an Intersection-over-Union Threshold of 50%: " +
         forms::doubleText(values->meanAveragePrecision50) + " \n" +
         perClassLines("Average Precision at Varied Intersection-over-Union Thresholds for ",
                       values->averagePrecisionVaried) +
         perClassLines("Average Precision at an Intersection-over-Union Threshold of 50% for ",
                       values->averagePrecision50);
}

}  // namespace quenfold
