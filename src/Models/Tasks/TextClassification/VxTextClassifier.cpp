#include <utility>

#include <Inferra/Text/WordEmbedding.hpp>
#include <Inferra/VxModel.hpp>
#include <Lexora/Model.hpp>

#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Models/Tasks/TextClassification/VxTextClassifier.hpp>
#include <quenfold/Models/_TextUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

using Option = _TrainingOption;

void requireTexts(const VxDataTable& table, const std::string& textColumn, const std::string& labelColumn) {
  const std::vector<VxDataValue> texts = table[textColumn].toArray(), labels = table[labelColumn].toArray();
  for (std::size_t row = 0; row < texts.size(); ++row) {
    for (const auto& [cells, role] : {std::pair{&texts, "Text"}, std::pair{&labels, "Label"}}) {
      if ((*cells)[row].type() == VxDataValue::ValueType::string) continue;
      const std::string number = std::to_string(row);
      log(std::string(role) + " at row #" + number + " is not a string.", KBLogType::error);
      throw QuenfoldError::type(std::string(role) + " at row #'" + number + "' is not a string.");
    }
  }
}

/// `file`, once its model has compiled and proved to be a word embedding. The core is given the file itself, not the
/// compiled copy, so that whatever it says about the vectors names the file that the user gave.
URL checkedEmbedding(const URL& file) {
  const std::string kind = VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(file)).kind();
  if (kind != inferra::WordEmbedding::tag)
    throw QuenfoldError::type("The model '" + file.path() + "' is of the kind '" + kind + "', not a word embedding.");
  return file;
}

/// The location of the vectors that the core reads.
URL customEmbeddingLocation(const URL& file) {
  if (!file.isFileURL()) throw QuenfoldError::generic("URL Parameter has to be a valid file URL.");
  const std::string extension = file.pathExtension();
  const auto notice = [](const std::string& text) { log(text, KBLogType::info); };
  if (extension == "vxmodel") {
    notice("A URL to a VxModel file was provided. Compiling the VxModel.\n");
    return checkedEmbedding(file);
  }
  if (extension == "vxmodelc") {
    notice("A URL to a compiled VxModel was provided.\n");
    return file;
  }
  if (extension == "dat") {
    notice("A URL to a dat file was provided.\n");
    return file;
  }
  throw QuenfoldError::type("An unsupported custom text embedding file of type '" + extension + "' was provided.\n");
}

std::vector<Option> validateAndConvertParameters(const _TextClassifierParameters& parameters,
                                                 const std::string& textColumn, const std::string& labelColumn) {
  std::vector<Option> options{Option::textClassifierColumnNames(textColumn, labelColumn)};
  const std::int64_t supported = _supportedRevision(tcKey);
  const _TextModelAlgorithmType& algorithm = parameters.algorithm;
  options.push_back(Option::algorithm(algorithm.coreName()));
  options.push_back(Option::algorithmRevision(algorithm.revision()));
  if (const auto& extractor = algorithm.featureExtractor()) {
    if (const auto& file = extractor->customFile())
      options.push_back(Option::embedding(parameterCustomEmbeddingKey, customEmbeddingLocation(*file)));
    else
      options.push_back(
          Option::embedding(extractor->isDynamic() ? parameterDynamicEmbeddingKey : parameterStaticEmbeddingKey));
  }
  _requireSupportedRevision(algorithm.revision(), supported);
  if (parameters.language) options.push_back(Option::language(parameters.language));
  return options;
}

std::shared_ptr<_Model> trained(const VxDataTable& table, const std::string& textColumn, const std::string& labelColumn,
                                const _TextClassifierParameters& parameters) {
  _ValidationUtilities::validateTableFormat(table, "Text", "Label", {textColumn}, labelColumn);
  requireDistinctColumns(textColumn, labelColumn, "text and the label columns");
  requireTexts(table, textColumn, labelColumn);
  std::vector<Option> options = validateAndConvertParameters(parameters, textColumn, labelColumn);
  const auto [validation, training] = _isNewerSystem()
                                          ? parameters.validation().generateTables(table, textColumn, labelColumn)
                                          : VxDataTable::ValidationSplit{parameters.validationData(), table};
  options.push_back(Option::validationData(validation));
  // A validation table keeps its own names, which the core's messages about it then give.
  const auto choice = parameters.validation();
  const auto* given = _isNewerSystem() ? choice.payload<_TextValidationTable>() : nullptr;
  if (given) options.push_back(Option::textClassifierValidationColumnNames(given->textColumn, given->labelColumn));
  return std::make_shared<_Model>(_ModelType::textClassifier, training, labelColumn, std::nullopt, options);
}

/// `texts`, once they are known to hold texts of at least two labels. Otherwise `saying` tells where they were found,
/// as "The folder 'x' holds the texts of one label only", and `where` where the labels go, as ", a subfolder each".
/// Throws `QuenfoldError::type` for one label, naming it: the labels' column is the library's own there,
/// which the user never named. No text at all is left to training, which says so.
const LabeledTexts& ofTwoLabels(const LabeledTexts& texts, const std::string& saying, const std::string& where = "") {
  std::vector<std::string> labels;
  for (const auto& [label, ofLabel] : texts)
    if (!ofLabel.empty()) labels.push_back(label);
  if (labels.size() == 1)
    throw QuenfoldError::type(saying + ", '" + labels.front() +
                              "': a text classifier needs at least 2 different labels" + where + ".");
  return texts;
}

}  // namespace

VxTextClassifier::ModelParameters VxTextClassifier::defaultParameters() {
  static const ModelParameters parameters = _isNewerSystem() ? ModelParameters() : ModelParameters(std::nullopt);
  return parameters;
}

VxTextClassifier::VxTextClassifier(std::shared_ptr<_Model> model, const ModelParameters& parameters,
                                   std::string textColumn, std::string labelColumn)
    : _TrainerWithParameters(std::move(model), parameters),
      textFeatureName_(std::move(textColumn)),
      target_(std::move(labelColumn)) {}

VxTextClassifier::VxTextClassifier(const DataSource& trainingData, const ModelParameters& parameters)
    : VxTextClassifier(
          ofTwoLabels(trainingData.labeledTexts(),
                      "The folder '" + trainingData.folder().path() + "' holds the texts of one label only",
                      ", a subfolder each"),
          parameters) {}

VxTextClassifier::VxTextClassifier(const LabeledTexts& trainingData, const ModelParameters& parameters)
    : VxTextClassifier(generateTextTable(ofTwoLabels(trainingData, "The labelled texts are of one label only")), "text",
                       "label", parameters) {}

VxTextClassifier::VxTextClassifier(const VxDataTable& trainingData, const std::string& textColumn,
                                   const std::string& labelColumn, const ModelParameters& parameters)
    : VxTextClassifier(whereMemoryRunsOut("training a text classifier",
                                          [&] { return trained(trainingData, textColumn, labelColumn, parameters); }),
                       parameters, textColumn, labelColumn) {}

std::string VxTextClassifier::prediction(const std::string& text) const {
  return LXModel::modelWithVxModel(model()).predictedLabelForString(text).value_or("");
}

std::vector<std::string> VxTextClassifier::predictions(const std::vector<std::string>& texts) const {
  const VxDataColumn<std::string> labels = predictions(VxDataColumn<std::string>(texts));
  if (!labels.isValid()) return {};
  std::vector<std::string> result;
  for (const VxDataValue& cell : VxUntypedColumn(labels).toArray()) result.push_back(cell.stringValue().value_or(""));
  return result;
}

VxDataColumn<std::string> VxTextClassifier::predictions(const VxDataColumn<std::string>& texts) const {
  const VxDataTable table({{textFeatureName_, VxUntypedColumn(texts)}});
  return VxDataColumn<std::string>::from(
      _model()->predictions(table, {textFeatureName_}, parameterOutputTypeClassValue));
}

VxClassifierMetrics VxTextClassifier::evaluation(const DataSource& testingData) const {
  if (const auto texts = _attempt<std::exception>([&] { return testingData.labeledTexts(); }))
    return evaluation(*texts);
  return VxClassifierMetrics(QuenfoldError::io("Could not extract text from the given data source."));
}

VxClassifierMetrics VxTextClassifier::evaluation(const LabeledTexts& testingData) const {
  return _model()->classifierEvaluation(
      _attempt([&] { return generateTextTable(testingData, textFeatureName_, target_); }));
}

VxClassifierMetrics VxTextClassifier::evaluation(const VxDataTable& testingData, const std::string& textColumn,
                                                 const std::string& labelColumn) const {
  VxDataTable table;
  try {
    table = _TextUtilities::evaluationTable(testingData, "Text", textColumn, labelColumn, textFeatureName_, target_);
  } catch (const QuenfoldError& error) {
    return VxClassifierMetrics(error);
  }
  return _model()->classifierEvaluation(table);
}

}  // namespace quenfold
