/*
 * Trains an activity classifier on sensor recordings, predicts labels with it and measures it.
 * Recordings from a data source are first loaded into a table and then take the same road as a
 * table given directly: conversion to one row per sample, a check of the labels, then the model.
 * Training and evaluation share that conversion, while prediction takes a table that already has
 * one sample per row. Errors during training are thrown, whereas evaluation returns metrics that
 * carry the error when its data cannot be loaded or converted. The feature names kept from
 * training decide which columns prediction reads.
 */
#include <algorithm>
#include <utility>

#include <quenfold/DataTables/VxDataColumn.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/VxActivityClassifier.hpp>
#include <quenfold/Models/Tasks/ActivityClassification/_SensorUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"
#include "Models/CoreArguments.hpp"
#include "Models/Tasks/ActivityClassification/SessionConversion.hpp"
#include "Utilities/GraphicsCheck.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

using Parameters = VxActivityClassifier::ModelParameters;

/// The result of `body`. A `QuenfoldError` that it throws is said to be about the validation data, whose rows it
/// counts as its own.
template <class Body>
auto aboutValidation(const Body& body) {
  // The kind of the error is kept while its text gains a prefix, so a caller that tells type
  // errors from file errors still can. Exceptions of other classes pass through unchanged.
  try {
    return body();
  } catch (const QuenfoldError& error) {
    const std::string reason = "The validation data cannot be used. " + error.reason();
    switch (error.kind()) {
      case QuenfoldError::Kind::type: throw QuenfoldError::type(reason);
      case QuenfoldError::Kind::io: throw QuenfoldError::io(reason);
      // Leaves the switch for the throw below, which also serves any kind not listed here.
      case QuenfoldError::Kind::generic: break;
    }
    throw QuenfoldError::generic(reason);
  }
}

std::vector<_Model::Parameters> validateAndConvertParameters(const Parameters& parameters,
                                                             const std::vector<std::string>& featureColumns,
                                                             const std::string& labelColumn,
                                                             const std::string& recordingFileColumn) {
  std::vector<_Model::Parameters> options;
  // Limits left unset are not passed at all, which leaves their values to the model.
  if (parameters.maximumIterations) options.push_back(_Model::Parameters::maxIterations(*parameters.maximumIterations));
  if (parameters.batchSize) options.push_back(_Model::Parameters::batchSize(*parameters.batchSize));
  if (parameters.predictionWindowSize)
    options.push_back(_Model::Parameters::activityClassifierPredictionWindowSize(*parameters.predictionWindowSize));

  // Loading and converting both happen inside the wrapper, so a failure in either is reported as
  // one of the validation data and not of the training data.
  const std::optional<VxDataTable> validation = aboutValidation([&]() -> std::optional<VxDataTable> {
    std::optional<VxDataTable> table = parameters.validationData;
    // A data source takes precedence: if both are given, the table in `validationData` is
    // replaced.
    if (parameters.validationDataSource)
      table = _SensorUtilities::getSensorDataWithLabels(*parameters.validationDataSource, featureColumns, labelColumn,
                                                        recordingFileColumn);
    if (!table) return std::nullopt;
    // The same conversion as for training, so both tables reach the model with the same features,
    // label and session columns.
    return validateAndConvertRawDataToInternalData(*table, featureColumns, labelColumn, recordingFileColumn);
  });
  // Passed even when it is empty, so the model is told explicitly that no validation table was
  // given.
  options.push_back(_Model::Parameters::validationData(validation));
  return options;
}

std::shared_ptr<_Model> trained(const VxDataTable& table, const std::vector<std::string>& featureColumns,
                                const std::string& labelColumn, const std::string& recordingFileColumn,
                                const Parameters& parameters) {
  // Comes first, so that a machine that cannot train is refused before the table is unrolled.
  requireCapableGraphics("activity classification");
  // The conversion makes this check too, but after its checks of the table; here it comes ahead of
  // any complaint about columns.
  if (featureColumns.empty()) throw QuenfoldError::generic("Please specify at least one feature to train a model.");
  const VxDataTable samples =
      validateAndConvertRawDataToInternalData(table, featureColumns, labelColumn, recordingFileColumn);
  // The samples carry their labels under "label", which the user may not have named.
  const std::int64_t labels = samples[defaultActivityLabelColumnName].dropDuplicates().count();
  // Counted over the unrolled samples but reported under the user's own column name. Three
  // recordings all labelled "walk" give a count of 1 and are refused.
  if (labels < 2)
    throw QuenfoldError::type("Column '" + labelColumn + "' must hold at least 2 different labels, but it holds " +
                              std::to_string(labels) + ".");
  // Prepared after the training data has passed, so a fault in the training table is reported
  // before one in the validation data, and no validation source is loaded in vain.
  const std::vector<_Model::Parameters> options =
      validateAndConvertParameters(parameters, featureColumns, labelColumn, recordingFileColumn);
  // The target is the label column of the converted samples and not `labelColumn`, which names a
  // column of the input table.
  return std::make_shared<_Model>(_ModelType::activityClassifier, samples, defaultActivityLabelColumnName,
                                  featureColumns, options);
}

/// The recordings of `source` to train on. Throws `QuenfoldError::type`, naming the folder and its label, for folders
/// of one label only: the labels' column is the loader's own there, which the user never named.
VxDataTable recordingsToTrainOn(const _ActivityDataSource& source, const std::vector<std::string>& featureColumns,
                                const std::optional<std::string>& labelColumn,
                                const std::optional<std::string>& recordingFileColumn) {
  VxDataTable table =
      _SensorUtilities::getSensorDataWithLabels(source, featureColumns, labelColumn, recordingFileColumn);
  // In other layouts the check for two labels is left to `trained`, whose message names the label
  // column.
  if (source.layout() != _ActivityDataSource::Layout::labeledDirectories) return table;
  const VxUntypedColumn labels = table[labelColumn.value_or(defaultActivityLabelColumnName)].dropDuplicates();
  // Exactly one label is handled here, where the folder can be named; a table without labels goes
  // on to the later checks.
  if (labels.count() == 1)
    throw QuenfoldError::type("The folder '" + source.folder().path() + "' holds the recordings of one label only, '" +
                              labels[0].stringValue().value_or("") +
                              "': an activity classifier needs at least 2 different labels, a subfolder each.");
  return table;
}

std::vector<std::string> textsOf(const VxUntypedColumn& column) {
  std::vector<std::string> texts;
  // A missing cell becomes an empty text instead of being skipped, so entry n still belongs to row
  // n.
  for (const VxDataValue& cell : column) texts.push_back(cell.stringValue().value_or(""));
  return texts;
}

// Shared by both ways of predicting: for a per-row result that is not text, and for a per-window
// reply that is not a table.
constexpr const char* notStrings = "Model return type is either nonexistant or not a column of strings.";
constexpr const char* noMetrics = "Unable to make VxActivityClassifierMetrics.";
constexpr const char* noTable = "Could not generate data table from the given data source.";
/// What follows either of those, before the reason that the data gave.
constexpr const char* unusable = " The evaluation data cannot be used. ";

}  // namespace

// Both public ways of training end here, with a model that is already trained. The names are
// stored as the user's table had them, not as the converted samples do.
VxActivityClassifier::VxActivityClassifier(std::shared_ptr<_Model> model, ModelParameters parameters,
                                           std::vector<std::string> featureColumns, std::string labelColumn,
                                           std::string recordingFileColumn)
    : _ClassifierTrainer(std::move(model)),
      parameters_(std::move(parameters)),
      featureColumns_(std::move(featureColumns)),
      labelColumn_(std::move(labelColumn)),
      recordingFileColumn_(std::move(recordingFileColumn)) {}

// Training runs while the arguments of the delegated constructor are made, so if it throws, no
// classifier comes into being. `whereMemoryRunsOut` is told the task, "training an activity
// classifier".
VxActivityClassifier::VxActivityClassifier(const VxDataTable& trainingData,
                                           const std::vector<std::string>& featureColumns,
                                           const std::string& labelColumn, const std::string& recordingFileColumn,
                                           const ModelParameters& parameters)
    : VxActivityClassifier(
          whereMemoryRunsOut(
              "training an activity classifier",
              [&] { return trained(trainingData, featureColumns, labelColumn, recordingFileColumn, parameters); }),
          parameters, featureColumns, labelColumn, recordingFileColumn) {}

// The loader receives the optional names as they are, while the table constructor needs definite
// ones. The defaults filled in here must therefore be the names that the loader gives its columns
// when none is asked for.
VxActivityClassifier::VxActivityClassifier(const DataSource& trainingData,
                                           const std::vector<std::string>& featureColumns,
                                           const std::optional<std::string>& labelColumn,
                                           const std::optional<std::string>& recordingFileColumn,
                                           const ModelParameters& parameters)
    : VxActivityClassifier(recordingsToTrainOn(trainingData, featureColumns, labelColumn, recordingFileColumn),
                           featureColumns, labelColumn.value_or(defaultActivityLabelColumnName),
                           recordingFileColumn.value_or(defaultActivityFileColumnName), parameters) {}

// Prepares a copy of the table, so the caller's own stays as it was, and hands it to
// `activityClassifierPrediction`. If the choice is left open, one label per row is predicted.
std::vector<std::string> VxActivityClassifier::predictions(const VxDataTable& table,
                                                           std::optional<bool> perWindowPrediction) const {
  using ValueType = VxDataValue::ValueType;
  _ValidationUtilities::validateTableFormat(table, "Feature data", featureColumns_);
  // Whole numbers are samples as training reads them; a missing sample is for the model to name by its row.
  VxDataTable sessions = table;
  for (const std::string& name : featureColumns_) {
    const VxUntypedColumn column = table[name];
    // Converted in the copy under the same name, so a column of 1, 2, 3 is read as 1.0, 2.0, 3.0.
    if (column.type() == ValueType::int_)
      sessions.setColumn(VxUntypedColumn::doubles(column), name);
    else if (column.type() != ValueType::double_ || table.size().rows == 0)
      _ValidationUtilities::validateTableTypes(table, {name}, ValueType::double_);
  }
  // Without session numbers all rows are taken as one session, numbered 0. A table that brings its
  // own column keeps its divisions.
  if (!hasColumn(sessions, defaultActivitySessionIdColumnName))
    sessions.addColumn(VxUntypedColumn::repeating(VxDataValue(std::int64_t{0}), table.size().rows),
                       defaultActivitySessionIdColumnName);
  return activityClassifierPrediction(sessions, perWindowPrediction.value_or(false));
}

std::vector<std::string> VxActivityClassifier::activityClassifierPrediction(const VxDataTable& table,
                                                                            bool perWindowPrediction) const {
  // Per-row prediction uses the model's general call and needs the feature names. Per-window
  // prediction goes through a named core function that receives just the table and the kind of
  // output wanted.
  if (!perWindowPrediction) {
    const VxUntypedColumn column = _model()->predictions(table, featureColumns_, parameterOutputTypeClassValue);
    if (!column.strings()) throw QuenfoldError::generic(notStrings);
    return textsOf(column);
  }
  QNFParameters arguments;
  arguments.add(parameterTableKey, table.getImpl());
  arguments.add(parameterOutputTypeKey, QNFFeatureValue(std::string(parameterOutputTypeClassValue)));
  // The lambda is called on the spot, so that `reply` can be const although the call sits in a try
  // block.
  const _Model::Output reply = [&] {
    try {
      return _model()->callFunction(predictPerWindowMethodName, arguments);
    } catch (const QuenfoldError& error) {
      // The core names the column and the row; this says which table they are in, as for predictions of each row.
      throw QuenfoldError::generic("The data to predict from cannot be used. " + error.reason());
    }
  }();
  const std::optional<VxDataTable> windows = reply.as<VxDataTable>();
  if (!windows) throw QuenfoldError::generic(notStrings);
  const VxUntypedColumn classes = (*windows)["class"];
  // A reply that is a table but has no usable text column "class" gives an empty list, unlike the
  // per-row way, which throws.
  if (!classes.isValid() || !classes.strings()) return {};
  return textsOf(classes);
}

VxClassifierMetrics VxActivityClassifier::evaluation(const VxDataTable& table,
                                                     const std::vector<std::string>& featureColumns,
                                                     const std::string& labelColumn,
                                                     const std::string& recordingFileColumn) const {
  // Filled inside the try block and used after it, which keeps the model's evaluation out of the
  // catch: an exception from there reaches the caller.
  std::optional<VxDataTable> samples;
  try {
    samples = validateAndConvertRawDataToInternalData(table, featureColumns, labelColumn, recordingFileColumn);
  } catch (const std::exception& error) {
    // The caller gets metrics that hold the error, so their validity has to be checked before use.
    // The text joins three parts: what failed, that the evaluation data is at fault, and the
    // reason.
    return VxClassifierMetrics(QuenfoldError::generic(std::string(noMetrics) + unusable + error.what()));
  }
  return _model()->classifierEvaluation(*samples);
}

VxClassifierMetrics VxActivityClassifier::evaluation(const DataSource& source,
                                                     const std::vector<std::string>& featureColumns,
                                                     const std::optional<std::string>& labelColumn,
                                                     const std::optional<std::string>& recordingFileColumn) const {
  std::optional<VxDataTable> table;
  try {
    // A failure to load is reported as an io error. One found later, while the loaded table is
    // converted, comes back from the other overload as a generic error.
    table = _SensorUtilities::getSensorDataWithLabels(source, featureColumns, labelColumn, recordingFileColumn);
  } catch (const std::exception& error) {
    return VxClassifierMetrics(QuenfoldError::io(std::string(noTable) + unusable + error.what()));
  }
  // The same defaults as in training from a source, so the names match the columns of the loaded
  // table.
  return evaluation(*table, featureColumns, labelColumn.value_or(defaultActivityLabelColumnName),
                    recordingFileColumn.value_or(defaultActivityFileColumnName));
}

std::string VxActivityClassifier::description() const {
  std::string text = _model()->type().description() + "\n\nParameters\n" + parameters_.description() +
                     "\nPerformance on Training Data\n" + trainingMetrics().description();
  // Metrics of a model without usable validation results are not valid; the section is then left
  // out instead of showing an error.
  if (validationMetrics().isValid()) text += "\nPerformance on Validation Data\n" + validationMetrics().description();
  return text;
}

}  // namespace quenfold
