/*
 * Builds a gazetteer, which maps texts to labels, from a dictionary of labels with their texts or
 * from a labeled table that is first turned into such a dictionary. Construction writes a
 * temporary model file, compiles and loads it, and also sets up the gazetteer object from the same
 * dictionary. Predictions over lists and columns go text by text through the single prediction.
 * Saving writes a new file from the stored dictionary, not from the loaded model.
 */
#include <algorithm>

#include <quenfold/Models/Tasks/Gazetteer/VxGazetteer.hpp>
#include <quenfold/Models/_TextUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QNFTextWriters.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Utilities/TemporaryFiles.hpp"

namespace quenfold {
namespace {

using Dictionary = std::map<std::string, std::vector<std::string>>;

// The file writer needs a definite language, so an unset one is written as undetermined.
LXLanguage writtenLanguage(const _GazetteerParameters& parameters) {
  return parameters.language.value_or(LXLanguageUndetermined);
}

/// Writes the temporary model file and loads it. It has a fixed name, so one build at a time does so.
VxModel built(const Dictionary& dictionary, const _GazetteerParameters& parameters) {
  // Held until the function returns, so it covers compiling as well as writing. Released earlier,
  // another build could replace the file before it is compiled.
  const auto lock = lockTemporaryFiles();
  const URL file(tmpPath() + gazetteerNameDescription + modelExtension);
  QNFGazetteer::write(dictionary, writtenLanguage(parameters), file, _TextUtilities::optionsDictionary(std::nullopt));
  return VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(file));
}

Dictionary dictionaryOf(const VxDataTable& table, const std::string& textColumn, const std::string& labelColumn) {
  if (const auto error = table.error()) throw *error;
  const std::vector<VxDataValue> texts = table[textColumn].toArray(), labels = table[labelColumn].toArray();
  Dictionary dictionary;
  for (std::int64_t row = 0; row < table.size().rows; ++row) {
    // A column with fewer cells than the table has rows yields a default value here instead of a
    // read past its end.
    const auto cellAt = [&](const std::vector<VxDataValue>& cells) {
      return static_cast<std::size_t>(row) < cells.size() ? cells[row] : VxDataValue();
    };
    const VxDataValue label = cellAt(labels), text = cellAt(texts);
    if (label.type() != VxDataValue::ValueType::string)
      throw QuenfoldError::type("Current label " + label.description() + " is not a String.");
    if (text.type() != VxDataValue::ValueType::string)
      throw QuenfoldError::type("Current text " + text.description() + " is not a String.");
    // Repeated texts are kept. Rows (a, X), (b, Y), (c, X) first give X the list {a, c}, which the
    // reversal below turns into {c, a}.
    dictionary[*label.stringValue()].push_back(*text.stringValue());
  }
  // Each label lists its texts last row first.
  for (auto& [label, ofLabel] : dictionary) std::ranges::reverse(ofLabel);
  return dictionary;
}

}  // namespace

std::string _GazetteerParameters::description() const {
  return "Language: " + (language ? "Optional(" + language->description() + ")" : std::string("nil")) + "\n";
}

VxGazetteer::VxGazetteer(const Dictionary& dictionary, const ModelParameters& parameters)
    : dictionary_(dictionary),
      model_(built(dictionary, parameters)),
      gazetteer_(dictionary, parameters.language),
      parameters_(parameters) {}

VxGazetteer::VxGazetteer(const VxDataTable& labeledData, const std::string& textColumn, const std::string& labelColumn,
                         const ModelParameters& parameters)
    : VxGazetteer(dictionaryOf(labeledData, textColumn, labelColumn), parameters) {}

std::vector<std::string> VxGazetteer::predictions(const std::vector<std::string>& texts) const {
  std::vector<std::string> labels;
  for (const std::string& text : texts) labels.push_back(prediction(text));
  return labels;
}

// An error in the column is returned inside the resulting column, not thrown. A missing cell is
// predicted as empty text, so the labels stay aligned with the rows.
VxDataColumn<std::string> VxGazetteer::predictions(const VxDataColumn<std::string>& texts) const {
  const VxUntypedColumn column(texts);
  if (const auto error = column.error()) return VxDataColumn<std::string>::from(VxUntypedColumn(*error));
  std::vector<std::string> labels;
  for (const VxDataValue& cell : column.toArray()) labels.push_back(prediction(cell.stringValue().value_or("")));
  return VxDataColumn<std::string>(labels);
}

// The location is validated before anything is written, and the validated one is used from then
// on. Metadata enters only here; the model built at construction has none.
void VxGazetteer::write(const URL& url, const std::optional<VxModelMetadata>& metadata) const {
  const URL location = _ValidationUtilities::validateWriteLocation(url, gazetteerNameDescription);
  QNFGazetteer::write(dictionary_, writtenLanguage(parameters_), location, _TextUtilities::optionsDictionary(metadata));
  log("Trained model successfully saved at " + location.path() + ".", KBLogType::info);
}

void VxGazetteer::writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata) const {
  write(_ValidationUtilities::validateWriteLocationAtPath(path, gazetteerNameDescription), metadata);
}

std::string VxGazetteer::description() const {
  return std::string(gazetteerNameDescription) + "\n\nParameters\n" + parameters_.description();
}

}  // namespace quenfold
