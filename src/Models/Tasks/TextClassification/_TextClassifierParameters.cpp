#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Models/Tasks/TextClassification/_TextClassifierParameters.hpp>
#include <quenfold/Wrappers/Log.hpp>

#include "Models/ColumnChoice.hpp"

namespace quenfold {
namespace {

/// The validation table of each kind of choice. A table keeps the names of its columns, so that the core's messages
/// about it name them as the user does; the others take those of the training table.
struct TableOf {
  const std::string& textColumn;
  const std::string& labelColumn;

  VxDataTable operator()(const _TextValidationTable& given) const {
    requireValidationColumns(given.table, given.textColumn, given.labelColumn, "text");
    return given.table;
  }
  VxDataTable operator()(const _TextDataSource& source) const { return (*this)(source.labeledTexts()); }
  VxDataTable operator()(const LabeledTexts& texts) const { return generateTextTable(texts, textColumn, labelColumn); }
};

}  // namespace

std::string _TextFeatureExtractorType::description() const {
  switch (kind_) {
    case Kind::custom: return "Custom Text Embedding at '" + file_->path() + "'";
    case Kind::static_: return "Static Text Embedding";
    default: return "Dynamic Text Embedding";
  }
}

std::string _TextModelAlgorithmType::coreName() const {
  switch (kind_) {
    case Kind::maxEnt: return "maxent";
    case Kind::crf: return "crf";
    default: return "transfer";
  }
}

std::string _TextModelAlgorithmType::description() const {
  switch (kind_) {
    case Kind::maxEnt: return "Max Ent Model";
    case Kind::crf: return "Conditional Random Field Model";
    default: return _isNewerSystem() ? extractor_->description() + " Model" : "Text Classifier Model";
  }
}

_TextValidation _TextValidation::from(const std::optional<VxDataTable>& table, const std::string& textColumn,
                                      const std::string& labelColumn) {
  if (!table) return split();
  if (!table->isValid() || table->size().rows == 0) return none();
  return _TextValidation::table(*table, textColumn, labelColumn);
}

std::optional<VxDataTable> _TextValidation::table() const {
  if (isNone()) return VxDataTable();
  if (const auto* given = payload<_TextValidationTable>()) return given->table;
  if (const auto* texts = payload<LabeledTexts>()) return _attempt([&] { return generateTextTable(*texts); });
  if (const auto* source = payload<_TextDataSource>())
    return _attempt<std::exception>([&] { return generateTextTable(source->labeledTexts()); });
  return std::nullopt;
}

VxDataTable::ValidationSplit _TextValidation::generateTables(const VxDataTable& trainingData,
                                                             const std::string& textColumn,
                                                             const std::string& labelColumn) const {
  const auto [validation, training] = divide(trainingData, TableOf{textColumn, labelColumn}, labelColumn);
  return {validation.value_or(VxDataTable()), training};
}

_TextClassifierParameters::_TextClassifierParameters(ValidationData validation, _TextModelAlgorithmType algorithm,
                                                     std::optional<LXLanguage> language)
    : _ValidationWithColumnNames(std::move(validation)),
      algorithm(std::move(algorithm)),
      language(std::move(language)) {}

_TextClassifierParameters::_TextClassifierParameters(const std::optional<VxDataTable>& validationData,
                                                     _TextModelAlgorithmType algorithm,
                                                     std::optional<LXLanguage> language,
                                                     const std::optional<std::string>& textColumnValidationData,
                                                     const std::optional<std::string>& labelColumnValidationData)
    : algorithm(std::move(algorithm)), language(std::move(language)) {
  if (validationData && !textColumnValidationData)
    _print("Provided validation data as a table but no text column name specified, default to use 'text'");
  if (validationData && !labelColumnValidationData)
    _print("Provided validation data as a table but no label column name specified, default to use 'label'");
  hold(validationData, textColumnValidationData, labelColumnValidationData);
}

_TextClassifierParameters::_TextClassifierParameters(const LabeledTexts& validationData,
                                                     _TextModelAlgorithmType algorithm,
                                                     std::optional<LXLanguage> language)
    : algorithm(std::move(algorithm)), language(std::move(language)) {
  hold(_attempt<std::exception>([&] { return generateTextTable(validationData); }), "text", "label");
}

_TextClassifierParameters::_TextClassifierParameters(const _TextDataSource& validationData,
                                                     _TextModelAlgorithmType algorithm,
                                                     std::optional<LXLanguage> language)
    : algorithm(std::move(algorithm)), language(std::move(language)) {
  hold(_attempt<std::exception>([&] { return generateTextTable(validationData.labeledTexts()); }), "text", "label");
}

std::string _TextClassifierParameters::description() const {
  return "Algorithm Type: " + algorithm.description() +
         "\nLanguage: " + (language ? "Optional(" + language->description() + ")" : "nil") + "\n";
}

}  // namespace quenfold
