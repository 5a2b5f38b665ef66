// Calls of a trained model: its fields, its predictions and its file.

#include <quenfold/Models/_Model.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>

#include "Models/ColumnChoice.hpp"
#include "Models/CoreArguments.hpp"

namespace quenfold {
namespace {

using enum _ModelType::Case;

// For these kinds predictions() sends the wanted output type along; for the others the argument is
// left out altogether. A kind that is not listed falls under the default, so a new one that needs
// the argument has to be added here.
bool takesOutputType(_ModelType type) {
  switch (type) {
    case randomForestClassifier:
    case decisionTreeClassifier:
    case boostedTreeClassifier:
    case logisticRegressionClassifier:
    case supportVectorClassifier:
    case imageClassifier:
    case objectDetector:
    case activityClassifier:
    case soundClassifier: return true;
    default: return false;
  }
}

// Without metadata the author is the only entry, filled with the user's full name. With metadata,
// the license and the additional entries are written only if they are set.
QNFDictionary dictionaryOf(const std::optional<VxModelMetadata>& metadata) {
  QNFDictionary dictionary;
  const auto add = [&](const char* key, const auto& value) {
    dictionary.add(featureValueOf(key), featureValueOf(value));
  };
  add(metaDataAuthorKey, metadata ? metadata->author : KBFullUserName());
  if (!metadata) return dictionary;
  add(metaDataShortDescriptionKey, metadata->shortDescription);
  if (metadata->license) add(metaDataLicenseKey, *metadata->license);
  add(metaDataVersionKey, metadata->version);
  if (metadata->additional) add(metaDataUserDefinedKey, *metadata->additional);
  return dictionary;
}

// Throws when the cell does not convert to T. A field that is absent, or that is a column or a
// table, arrives here as a default cell.
template <class T>
T requiredField(const _Model& model, const std::string& name) {
  if (auto field = model.attributeCell(name).as<T>()) return *field;
  throw QuenfoldError::generic("A model of the kind " + model.type().description() + " has no field '" + name + "'.");
}

}  // namespace

_Model::Output _Model::callFunction(const std::string& name, const QNFParameters& arguments) const {
  return Output(impl_.callFunction(name, arguments));
}

// Asks the core for the names of the fields and then for each field's value. An error on the way
// ends the loop but keeps what was gathered, so the result can be empty or partial, and
// attributes() caches it like a full one.
_Model::Attributes _Model::getAttributes() const {
  Attributes fields;
  try {
    const auto names = callFunction(listFieldsMethodName, QNFParameters())
                           .as<VxDataValue>()
                           .value_or(VxDataValue())
                           .as<std::vector<std::string>>();
    if (!names) {
      KBLog::default_().write(KBLogType::error, "Feature value expected after requesting model fields. \n");
      return fields;
    }
    for (const std::string& name : *names) {
      // The answer is stored as the cell, column or table it turns out to be; an answer of another
      // kind leaves the name out of the map.
      const Output field = callFunction(getValueMethodName, coreArguments({{parameterFieldNameKey, name}}));
      if (auto cell = field.as<VxDataValue>()) fields.emplace(name, *cell);
      if (auto column = field.as<VxUntypedColumn>()) fields.emplace(name, *column);
      if (auto table = field.as<VxDataTable>()) fields.emplace(name, *table);
    }
  } catch (const QuenfoldError&) {
    // The checked call has logged it.
  }
  return fields;
}

const _Model::Attributes& _Model::attributes() const {
  // The lock makes the first caller fill the cache while others wait. The reference is used after
  // the lock is gone, so the map must not be replaced once it is filled.
  const std::scoped_lock lock(attributesMutex_);
  if (!attributes_) attributes_ = getAttributes();
  return *attributes_;
}

VxDataValue _Model::attributeCell(const std::string& name) const {
  const auto found = attributes().find(name);
  // A field that holds a column or a table is treated like one that does not exist.
  const auto* cell = found == attributes().end() ? nullptr : std::get_if<VxDataValue>(&found->second);
  return cell ? *cell : VxDataValue();
}

std::string _Model::targetColumn() const { return requiredField<std::string>(*this, parameterTargetKey); }

std::vector<std::string> _Model::featureColumns() const {
  return requiredField<std::vector<std::string>>(*this, featureColumnsKey);
}

VxUntypedColumn _Model::predictions(const VxDataTable& table, const std::vector<std::string>& features,
                                    const std::string& outputType) const {
  // For these three kinds `features` is not looked at. For the others the first missing column
  // throws before the core is called.
  if (type_ != imageClassifier && type_ != textClassifier && type_ != wordTagger)
    for (const std::string& feature : features)
      if (!hasColumn(table, feature))
        throw QuenfoldError::type(
            withErrorOf(table, "Expected feature " + feature + " not present in the given data table"));

  QNFParameters arguments = coreArguments({{parameterTableKey, table}});
  if (takesOutputType(type_)) arguments.add(parameterOutputTypeKey, QNFFeatureValue(outputType));
  // The lambda lets `answer` be const although the call sits in a try block.
  const Output answer = [&] {
    try {
      return callFunction(predictMethodName, arguments);
    } catch (const QuenfoldError& error) {
      // The core names the column and the row; this says which table they are in.
      throw QuenfoldError::generic("The data to predict from cannot be used. " + error.reason());
    }
  }();
  if (auto column = answer.as<VxUntypedColumn>()) return *column;
  throw QuenfoldError::generic("Model return type is either nonexistant or not a column.");
}

// Unlike predictions(), this checks no features, sends no output type and returns the core's
// answer whatever its kind. An invalid table, or an attempt without a value, gives an invalid
// output.
_Model::Output _Model::altPrediction(const VxDataTable& table) const {
  if (!table.isValid()) return Output::invalid();
  const auto predict = [&] { return callFunction(predictMethodName, coreArguments({{parameterTableKey, table}})); };
  return _attempt(predict).value_or(Output::invalid());
}

void _Model::write(const URL& url, const std::optional<VxModelMetadata>& metadata) const {
  const std::string path = _ValidationUtilities::validateWriteLocation(url, type_.description()).path();
  // The export is called for its reply here, which has to be a model; load() uses the same method
  // for the file it writes.
  const auto exported = callFunction(exportMethodName, coreArguments({{parameterFilenameKey, ""}})).as<QNFModel>();
  if (!exported) throw QuenfoldError::generic("Model export return type is not a model.");

  // The metadata goes to the exported model, not to this one, and must be added before the save
  // for the file to contain it.
  exported->callFunction(addMetaDataMethodName, coreArguments({{parameterMetaDataNameKey, dictionaryOf(metadata)}}));
  const QNFParameters destination = coreArguments({{parameterSavePathNameKey, path}});
  try {
    exported->callFunction(saveMethodName, destination);
  } catch (const QuenfoldError& error) {
    log(error.what(), KBLogType::error);  // which file, and why: the error itself says neither
    throw QuenfoldError::generic("Saving .vxmodel failed.");
  }
  log("Trained model successfully saved at " + path + ".", KBLogType::info);
}

// The URL made from the path goes through the location check in write() as well.
void _Model::writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata) const {
  write(_ValidationUtilities::validateWriteLocationAtPath(path, type_.description()), metadata);
}

}  // namespace quenfold
