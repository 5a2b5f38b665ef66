#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <Lexora/Language.hpp>

#include <quenfold/Models/_ValidationChoice.hpp>
#include <quenfold/Models/_ValidationWithColumnNames.hpp>

namespace quenfold {

/// One sentence: its tokens, and a label for each.
struct _TokenLabelPair {
  std::vector<std::string> tokens;  ///< The words and signs, in order.
  std::vector<std::string> labels;  ///< As many as there are tokens.
};

/// Sentences with their labels.
using TokenLabelPairs = std::vector<_TokenLabelPair>;

/// A table of sentences, with the tokens of each in a sequence under `tokenColumn` and their labels under
/// `labelColumn`. Throws `QuenfoldError` if the names are the same.
[[nodiscard]] VxDataTable _generateTokenTable(const TokenLabelPairs& pairs, const std::string& tokenColumn,
                                              const std::string& labelColumn);

/// `VxWordTagger::ModelAlgorithmType`: a linear-chain conditional random field on each word, its first and last
/// characters, its shape ("Xx", "d.d") and its neighbours. Training refuses a revision that is not supported; without
/// one the newest is used.
class _WordTaggerAlgorithmType {
 public:
  /// The field, in the given revision.
  [[nodiscard]] static _WordTaggerAlgorithmType crf(std::optional<std::int64_t> revision = 1) {
    return _WordTaggerAlgorithmType(revision);
  }

  /// The revision that was asked for, if one was.
  [[nodiscard]] std::optional<std::int64_t> revision() const { return revision_; }

  /// "Conditional Random Field Model".
  [[nodiscard]] std::string description() const { return "Conditional Random Field Model"; }
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  explicit _WordTaggerAlgorithmType(std::optional<std::int64_t> revision) : revision_(revision) {}

  std::optional<std::int64_t> revision_;
};

/// A validation table and the names of its columns.
struct _TokenValidationTable {
  VxDataTable table;                   ///< The labelled sentences.
  std::string tokenColumn = "tokens";  ///< The name of its column of tokens.
  std::string labelColumn = "labels";  ///< The name of its column of labels.
};

/// `ModelParameters::ValidationData` of the word tagger: `split`, `table`, `tuples` or `none`.
class _WordTaggerValidation : public _ValidationChoice<_WordTaggerValidation, _TokenValidationTable, TokenLabelPairs> {
 public:
  /// Validates on the columns `tokenColumn` and `labelColumn` of `table`, as on those of the training table.
  [[nodiscard]] static _WordTaggerValidation table(const VxDataTable& table, const std::string& tokenColumn = "tokens",
                                                   const std::string& labelColumn = "labels") {
    return holding(_TokenValidationTable{table, tokenColumn, labelColumn});
  }
  /// Validates on `pairs`.
  [[nodiscard]] static _WordTaggerValidation tuples(const TokenLabelPairs& pairs) { return holding(pairs); }

  /// The choice that an optional table stands for: the automatic split if there is none, `none` if it has no rows or
  /// is invalid, and otherwise the table with those names.
  [[nodiscard]] static _WordTaggerValidation from(const std::optional<VxDataTable>& table,
                                                  const std::string& tokenColumn = "tokens",
                                                  const std::string& labelColumn = "labels");

  /// The choice as a table: nothing for a split, a table without columns for `none`, and pairs in the columns "text"
  /// and "labels".
  [[nodiscard]] std::optional<VxDataTable> table() const;

  /// The rows to train on, and those to validate on if there are any. A table choice is given as it is, with the names
  /// of its columns; sentences are in columns named as the training table's. Throws `QuenfoldError` if a table lacks
  /// a column that it names or names one column twice.
  [[nodiscard]] VxDataTable::ValidationSplit generateTables(const VxDataTable& trainingData,
                                                            const std::string& tokenColumn,
                                                            const std::string& labelColumn) const;
};

/// `VxWordTagger::ModelParameters`. They are checked when they are used.
///
/// What they validate on, and the names of a validation table's token and label columns, are kept as
/// `_ValidationWithColumnNames` tells; setting the validation table forgets the stored name of the token column.
class _WordTaggerParameters : public _ValidationWithColumnNames<_WordTaggerValidation, _TokenValidationTable,
                                                                &_TokenValidationTable::tokenColumn, true> {
 public:
  using ValidationData = _WordTaggerValidation;  ///< What the model is validated on.

  /// Validates on `validation`, by default a few of the training sentences. No column names are stored.
  _WordTaggerParameters(ValidationData validation = ValidationData::split(),
                        _WordTaggerAlgorithmType algorithm = _WordTaggerAlgorithmType::crf(1),
                        std::optional<LXLanguage> language = std::nullopt);
  /// Validates on `validationData` as `setValidationData` stores it, and then sets the two column names. A table
  /// given without the name of its token or label column is taken to have "tokens" or "labels", and a line on
  /// standard output says so.
  _WordTaggerParameters(const std::optional<VxDataTable>& validationData,
                        _WordTaggerAlgorithmType algorithm = _WordTaggerAlgorithmType::crf(1),
                        std::optional<LXLanguage> language = std::nullopt,
                        const std::optional<std::string>& tokenColumnValidationData = std::nullopt,
                        const std::optional<std::string>& labelColumnValidationData = std::nullopt);
  /// Validates on `validationData`, made into a table with the columns "text" and "labels". Sentences that make no
  /// table leave no validation table.
  _WordTaggerParameters(const TokenLabelPairs& validationData,
                        _WordTaggerAlgorithmType algorithm = _WordTaggerAlgorithmType::crf(1),
                        std::optional<LXLanguage> language = std::nullopt);

  /// How the tokens are labelled.
  _WordTaggerAlgorithmType algorithm;
  /// The language of the sentences, which chooses how `predictions` cuts texts into tokens and how words are folded
  /// to lower case. Without one, general rules are used.
  std::optional<LXLanguage> language;

  /// @name The names of the columns of a validation table
  /// @{

  /// The names held by a table choice, and otherwise the names stored. Setting one renames the column of a table
  /// choice (nothing stands for "tokens" or "labels") and is otherwise stored; renaming the label column also forgets
  /// the stored name of the token column.
  [[nodiscard]] std::optional<std::string> tokenColumnValidationData() const { return firstColumnName(); }
  [[nodiscard]] std::optional<std::string> labelColumnValidationData() const { return labelColumnName(); }
  void setTokenColumnValidationData(const std::optional<std::string>& name) { setFirstColumnName(name); }
  void setLabelColumnValidationData(const std::optional<std::string>& name) { setLabelColumnName(name); }
  /// @}

  /// "Algorithm Type: ", the algorithm, "\nLanguage: " and the language's tag or "nil".
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }
};

}  // namespace quenfold
