/*
 * Trains a word tagger on tables whose rows hold a list of tokens and an equally long list of
 * labels, then predicts with it and evaluates it. Both constructors that take training data end in
 * trained(), which checks the table, turns the parameters into options and builds the core model;
 * pairs are made into a table first. Prediction for a sentence or a token list goes through
 * LXModel, while prediction for a column of texts calls the core model directly. Evaluation refers
 * to the column names used in training, which the object keeps for that purpose.
 */
#include <utility>

#include <Lexora/Model.hpp>

#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Models/Tasks/WordTagging/VxWordTagger.hpp>
#include <quenfold/Models/_TextUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

using Option = _TrainingOption;

/// Logs `logged` and throws `QuenfoldError::type` with `thrown`.
[[noreturn]] void refuse(const std::string& logged, const std::string& thrown, KBLogType type) {
  log(logged, type);
  throw QuenfoldError::type(thrown);
}

// Each valid element adds 1, so a sequence of five with two missing values gives 3. Comparing that
// with count() reveals the gap.
std::int64_t presentCount(const VxDataValue::SequenceType& sequence) {
  std::int64_t present = 0;
  for (const VxDataValue& element : sequence) present += element.isValid();
  return present;
}

// Stops at the first bad row. Rows are numbered from 0, so a fault in the second row is reported
// as row #1. Within a row both cells must prove to be lists before their counts are compared,
// because the optionals are dereferenced from then on.
void requireSentences(const VxDataTable& table, const std::string& tokenColumn, const std::string& labelColumn) {
  constexpr KBLogType error = KBLogType::error;
  const std::vector<VxDataValue> tokenCells = table[tokenColumn].toArray(), labelCells = table[labelColumn].toArray();
  for (std::size_t row = 0; row < tokenCells.size(); ++row) {
    const std::string n = std::to_string(row), quoted = "'" + n + "'";
    const auto tokens = tokenCells[row].sequenceValue();
    if (!tokens)
      refuse("Tokens at row #" + n + " is not a list.", "Tokens at row #" + quoted + " is not a list.", error);
    const auto labels = labelCells[row].sequenceValue();
    if (!labels)
      refuse("Labels at row #" + n + " is not a list.", "Labels at row #" + quoted + " is not a list.", error);
    // Three tokens with two labels stop here, even if one of those tokens is also missing.
    if (tokens->count() != labels->count())
      refuse("Unequal counts of tokens and labels at row #" + n + ".",
             "Unequal counts of tokens and labels at row #" + quoted + ".", KBLogType::default_);
    if (presentCount(*tokens) != tokens->count())
      refuse("Missing value for tokens at row #" + n + ".", "Missing token value at row #" + quoted + ".", error);
    if (presentCount(*labels) != labels->count())
      refuse("Missing value for labels at row #" + n + ".", "Missing label value at row #" + quoted + ".", error);
  }
}

// The revision is checked before it becomes an option. An unset language adds no option at all, so
// the list then ends with the revision.
std::vector<Option> validateAndConvertParameters(const _WordTaggerParameters& parameters,
                                                 const std::string& tokenColumn, const std::string& labelColumn) {
  std::vector<Option> options{Option::wordTaggerColumnNames(tokenColumn, labelColumn)};
  _requireSupportedRevision(parameters.algorithm.revision(), _supportedRevision(wtKey));
  options.push_back(Option::algorithm(parameterAlgorithmCRFKey));
  options.push_back(Option::algorithmRevision(parameters.algorithm.revision()));
  if (parameters.language) options.push_back(Option::language(parameters.language));
  return options;
}

// The format of the table is checked before requireSentences() looks up its two columns by name,
// and the rows are checked before any option or split is made from the table.
std::shared_ptr<_Model> trained(const VxDataTable& table, const std::string& tokenColumn,
                                const std::string& labelColumn, const _WordTaggerParameters& parameters) {
  _ValidationUtilities::validateTableFormat(table, "Token", "Label", {tokenColumn}, labelColumn);
  requireDistinctColumns(tokenColumn, labelColumn, "token and the label columns");
  requireSentences(table, tokenColumn, labelColumn);
  std::vector<Option> options = validateAndConvertParameters(parameters, tokenColumn, labelColumn);
  // On a newer system the validation choice decides both tables, and a split can leave fewer rows
  // for training. Otherwise the validation data is taken as it was given and the whole table is
  // used for training.
  const auto [validation, training] = _isNewerSystem()
                                          ? parameters.validation().generateTables(table, tokenColumn, labelColumn)
                                          : VxDataTable::ValidationSplit{parameters.validationData(), table};
  options.push_back(Option::validationData(validation));
  // A validation table keeps its own names, which the core's messages about it then give.
  const auto choice = parameters.validation();
  // The pointer refers to data inside `choice`, which is why that is kept in a local. It is null
  // for the other kinds of choice and on an older system, and no separate validation names are
  // passed then.
  const auto* given = _isNewerSystem() ? choice.payload<_TokenValidationTable>() : nullptr;
  if (given) options.push_back(Option::wordTaggerValidationColumnNames(given->tokenColumn, given->labelColumn));
  return std::make_shared<_Model>(_ModelType::wordTagger, training, "", std::nullopt, options);
}

// Splits at single spaces and keeps empty tokens, so there is one token more than there are
// spaces. "a b" gives two tokens, and with two spaces between the letters it gives three, the
// middle one empty.
std::vector<std::string> tokensOf(const std::string& sentence) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  for (std::size_t space; (space = sentence.find(' ', start)) != std::string::npos; start = space + 1)
    tokens.push_back(sentence.substr(start, space - start));
  tokens.push_back(sentence.substr(start));
  return tokens;
}

}  // namespace

// The parameters are made on the first call and later calls return copies of them, so the system
// is checked once.
VxWordTagger::ModelParameters VxWordTagger::defaultParameters() {
  static const ModelParameters parameters = _isNewerSystem() ? ModelParameters() : ModelParameters(std::nullopt);
  return parameters;
}

VxWordTagger::VxWordTagger(std::shared_ptr<_Model> model, const ModelParameters& parameters, std::string tokenColumn,
                           std::string labelColumn)
    : _TrainerWithParameters(std::move(model), parameters),
      tokenSequenceColumn_(std::move(tokenColumn)),
      labelSequenceColumn_(std::move(labelColumn)) {}

// Training runs while the argument of the delegated constructor is evaluated, so if it throws, no
// tagger comes into being.
VxWordTagger::VxWordTagger(const VxDataTable& trainingData, const std::string& tokenColumn,
                           const std::string& labelColumn, const ModelParameters& parameters)
    : VxWordTagger(whereMemoryRunsOut("training a word tagger",
                                      [&] { return trained(trainingData, tokenColumn, labelColumn, parameters); }),
                   parameters, tokenColumn, labelColumn) {}

// The two header keys name the columns of the generated table and are then passed on as its column
// names, so they also become the names that the evaluation methods use later.
VxWordTagger::VxWordTagger(const TokenLabelPairs& trainingData, const ModelParameters& parameters)
    : VxWordTagger(
          whereMemoryRunsOut("training a word tagger",
                             [&] { return _generateTokenTable(trainingData, wtTokenHeaderKey, wtLabelHeaderKey); }),
          wtTokenHeaderKey, wtLabelHeaderKey, parameters) {}

// Punctuation stays with its word, as only spaces divide: "Hello, world" becomes "Hello," and
// "world". A caller who needs other tokens can pass them to the overload below.
std::vector<std::string> VxWordTagger::prediction(const std::string& sentence) const {
  return prediction(tokensOf(sentence));
}

std::vector<std::string> VxWordTagger::prediction(const std::vector<std::string>& tokens) const {
  return LXModel::modelWithVxModel(model()).predictedLabelsForTokens(tokens);
}

// The texts are put into a table of one column named parameterTextKey, and the same key is passed
// as the text column's name so that the core can find it. The names for the location and length
// columns are fixed here.
VxDataTable VxWordTagger::predictions(const VxDataColumn<std::string>& texts) const {
  const VxUntypedColumn column(texts);
  if (column.type() != VxDataValue::ValueType::string) {
    const std::string message = "Input DataColumn elements must be Strings.";
    _print(message);
    throw QuenfoldError::type(message);
  }
  QNFParameters arguments;
  arguments.add(parameterTableKey, VxDataTable({{parameterTextKey, column}}).getImpl());
  arguments.add(parameterTextColumnNameKey, QNFFeatureValue(std::string(parameterTextKey)));
  arguments.add(parameterLocationColumnNameKey, QNFFeatureValue(std::string("locations")));
  arguments.add(parameterLengthColumnNameKey, QNFFeatureValue(std::string("lengths")));
  const std::optional<_Model::Output> output =
      _attempt([&] { return _model()->callFunction(predictWithText, arguments); });
  // A missing output and one of the kind `invalid` share this error. Output of another kind that
  // is not a table reaches the last throw.
  if (!output || output->kind() == _Model::Output::Kind::invalid)
    throw QuenfoldError::generic("No output returned for input.");
  if (const auto table = output->as<VxDataTable>()) return *table;
  throw QuenfoldError::generic("Model return type is either nonexistant or not an UntypedColumn.");
}

// The generated table takes the column names from training, so the pairs need no names of their
// own.
VxWordTaggerMetrics VxWordTagger::evaluation(const TokenLabelPairs& testingData) const {
  return Metrics(_model()->classifierEvaluation(
      _attempt([&] { return _generateTokenTable(testingData, tokenSequenceColumn_, labelSequenceColumn_); })));
}

VxWordTaggerMetrics VxWordTagger::evaluation(const VxDataTable& testingData, const std::string& tokenColumn,
                                             const std::string& labelColumn) const {
  // A QuenfoldError from preparing the table is returned inside the metrics, so callers must check
  // the metrics for an error instead of catching one. Exceptions of other types still leave the
  // method.
  VxDataTable table;
  try {
    table = _TextUtilities::evaluationTable(testingData, "Token", tokenColumn, labelColumn, tokenSequenceColumn_,
                                            labelSequenceColumn_);
  } catch (const QuenfoldError& error) {
    return Metrics(error);
  }
  return Metrics(_model()->classifierEvaluation(table));
}

}  // namespace quenfold
