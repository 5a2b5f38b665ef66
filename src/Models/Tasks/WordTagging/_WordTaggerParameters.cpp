/*
 * Holds the settings of a word tagger's training and turns the validation choice into tables. The
 * choice may be none, a split, a table with its own column names, or pairs of tokens and labels.
 * generateTables() resolves it against the training table, with TableOf as the conversion for the
 * two kinds that carry data. Pairs become a table of two columns through _generateTokenTable(),
 * which the tagger also uses for its training and test pairs.
 */
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/Tasks/WordTagging/_WordTaggerParameters.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"

namespace quenfold {
namespace {

/// The validation table of each kind of choice. A table keeps the names of its columns, so that the core's messages
/// about it name them as the user does; sentences take those of the training table.
struct TableOf {
  // These are references, so the object must not outlive the names. generateTables() keeps to this
  // by making it a local over its own parameters.
  const std::string& tokenColumn;
  const std::string& labelColumn;

  VxDataTable operator()(const _TokenValidationTable& given) const {
    requireValidationColumns(given.table, given.tokenColumn, given.labelColumn, "token");
    return given.table;
  }
  std::optional<VxDataTable> operator()(const TokenLabelPairs& pairs) const {
    return _attempt([&] { return _generateTokenTable(pairs, tokenColumn, labelColumn); });
  }
};

}  // namespace

VxDataTable _generateTokenTable(const TokenLabelPairs& pairs, const std::string& tokenColumn,
                                const std::string& labelColumn) {
  // This comes before the pairs are read, so equal names are refused even for an empty list.
  if (tokenColumn == labelColumn)
    throw QuenfoldError::generic("The token and the label columns must differ, but both are named '" + tokenColumn +
                                 "'.");
  // Both lists grow in step, so row i of each column comes from pair i. Two pairs with 3 and 5
  // tokens give two rows, holding lists of 3 and 5. The lengths within a pair are not compared
  // here; for training data requireSentences() in the tagger does that.
  std::vector<std::vector<std::string>> tokens, labels;
  for (const auto& pair : pairs) {
    tokens.push_back(pair.tokens);
    labels.push_back(pair.labels);
  }
  return VxDataTable({{tokenColumn, VxUntypedColumn(tokens)}, {labelColumn, VxUntypedColumn(labels)}});
}

// No table and an empty table mean different things: the first asks for a split of the training
// data, the second turns validation off. An invalid table counts as empty and is recognised before
// its size is asked for.
_WordTaggerValidation _WordTaggerValidation::from(const std::optional<VxDataTable>& table,
                                                  const std::string& tokenColumn, const std::string& labelColumn) {
  if (!table) return split();
  if (!table->isValid() || table->size().rows == 0) return none();
  return _WordTaggerValidation::table(*table, tokenColumn, labelColumn);
}

// Mirrors from(): no validation comes back as an empty table and a split as nullopt, since a split
// has no table until the training data is known. Pairs get the standard header keys here, whereas
// generateTables() gives them the training table's names.
std::optional<VxDataTable> _WordTaggerValidation::table() const {
  if (isNone()) return VxDataTable();
  if (const auto* given = payload<_TokenValidationTable>()) return given->table;
  if (const auto* pairs = payload<TokenLabelPairs>())
    return _attempt([&] { return _generateTokenTable(*pairs, wtTokenHeaderKey, wtLabelHeaderKey); });
  return std::nullopt;
}

VxDataTable::ValidationSplit _WordTaggerValidation::generateTables(const VxDataTable& trainingData,
                                                                   const std::string& tokenColumn,
                                                                   const std::string& labelColumn) const {
  const TableOf tableOf{tokenColumn, labelColumn};
  // Pairs leave the training table whole. The other choices go to divide(), which receives the
  // conversion and the label column.
  if (const auto* pairs = payload<TokenLabelPairs>()) return {tableOf(*pairs), trainingData};
  return divide(trainingData, tableOf, labelColumn);
}

_WordTaggerParameters::_WordTaggerParameters(ValidationData validation, _WordTaggerAlgorithmType algorithm,
                                             std::optional<LXLanguage> language)
    : _ValidationWithColumnNames(std::move(validation)), algorithm(algorithm), language(std::move(language)) {}

_WordTaggerParameters::_WordTaggerParameters(const std::optional<VxDataTable>& validationData,
                                             _WordTaggerAlgorithmType algorithm, std::optional<LXLanguage> language,
                                             const std::optional<std::string>& tokenColumnValidationData,
                                             const std::optional<std::string>& labelColumnValidationData)
    : algorithm(algorithm), language(std::move(language)) {
  // The two messages depend on a table being given, as without one there are no columns to name.
  // The constructor just prints them and passes an unset name on to hold() as it is.
  if (validationData && !tokenColumnValidationData)
    _print("Provided validation data as a table but no token column name specified, default to use 'tokens'");
  if (validationData && !labelColumnValidationData)
    _print("Provided validation data as a table but no label column name specified, default to use 'labels'");
  hold(validationData, tokenColumnValidationData, labelColumnValidationData);
}

_WordTaggerParameters::_WordTaggerParameters(const TokenLabelPairs& validationData, _WordTaggerAlgorithmType algorithm,
                                             std::optional<LXLanguage> language)
    : algorithm(algorithm), language(std::move(language)) {
  // The pairs are converted at once, and hold() gets the same names the table was built with.
  hold(_attempt([&] { return _generateTokenTable(validationData, wtTokenHeaderKey, wtLabelHeaderKey); }),
       wtTokenHeaderKey, wtLabelHeaderKey);
}

// The validation choice is not part of the text, so parameters that differ only in it read the
// same.
std::string _WordTaggerParameters::description() const {
  return "Algorithm Type: " + algorithm.description() +
         "\nLanguage: " + (language ? "Optional(" + language->description() + ")" : "nil") + "\n";
}

}  // namespace quenfold
