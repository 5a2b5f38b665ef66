#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <Kembrik/URL.hpp>
#include <Lexora/Language.hpp>

#include <quenfold/Models/_TextUtilities.hpp>
#include <quenfold/Models/_ValidationChoice.hpp>
#include <quenfold/Models/_ValidationWithColumnNames.hpp>

namespace quenfold {

/// `VxTextClassifier::FeatureExtractorType`: where the word vectors of transfer learning come from.
///
/// No vectors come with the library. A static embedding learns a vector for each word, made of the vectors of its
/// runs of characters, from the training texts; a dynamic one learns the same and mixes in the words on either side.
class _TextFeatureExtractorType {
 public:
  /// The vectors of an embedding data file (".dat"), a model file of a word embedding (".vxmodel") or a compiled one
  /// (".vxmodelc"). The trained classifier holds a copy of them.
  [[nodiscard]] static _TextFeatureExtractorType customEmbedding(URL file) { return {Kind::custom, std::move(file)}; }
  /// Vectors learnt from the training texts.
  [[nodiscard]] static _TextFeatureExtractorType staticEmbedding() { return {Kind::static_, std::nullopt}; }
  /// Vectors learnt from the training texts, which also reflect each word's neighbours.
  [[nodiscard]] static _TextFeatureExtractorType dynamicEmbedding() { return {Kind::dynamic, std::nullopt}; }

  /// The file of a custom embedding; nothing for the others.
  [[nodiscard]] const std::optional<URL>& customFile() const { return file_; }
  /// Whether this is the dynamic embedding.
  [[nodiscard]] bool isDynamic() const { return kind_ == Kind::dynamic; }

  /// "Custom Text Embedding at '...'", "Static Text Embedding" or "Dynamic Text Embedding".
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  enum class Kind { custom, static_, dynamic };
  _TextFeatureExtractorType(Kind kind, std::optional<URL> file) : kind_(kind), file_(std::move(file)) {}

  Kind kind_;
  std::optional<URL> file_;
};

/// `VxTextClassifier::ModelAlgorithmType`. Training refuses a revision that is not supported; without one the newest
/// is used.
class _TextModelAlgorithmType {
 public:
  /// Maximum entropy: a logistic regression on the tf-idf weights of the words, pairs of words and runs of two to five
  /// characters of a text.
  [[nodiscard]] static _TextModelAlgorithmType maxEnt(std::optional<std::int64_t> revision = 1) {
    return {Kind::maxEnt, revision, std::nullopt};
  }
  /// A conditional random field along the text on the word tagger's features of each word: each word may or may not
  /// be a cue to a label, and runs of cues count the more.
  [[nodiscard]] static _TextModelAlgorithmType crf(std::optional<std::int64_t> revision = 1) {
    return {Kind::crf, revision, std::nullopt};
  }
  /// A logistic regression on the mean of the word vectors of a text.
  [[nodiscard]] static _TextModelAlgorithmType transferLearning(_TextFeatureExtractorType extractor,
                                                                std::optional<std::int64_t> revision = 1) {
    return {Kind::transfer, revision, std::move(extractor)};
  }

  /// The revision that was asked for, if one was.
  [[nodiscard]] std::optional<std::int64_t> revision() const { return revision_; }
  /// The word vectors of transfer learning; nothing for the other algorithms.
  [[nodiscard]] const std::optional<_TextFeatureExtractorType>& featureExtractor() const { return extractor_; }
  /// "maxent", "crf" or "transfer", as the core names it.
  [[nodiscard]] std::string coreName() const;

  /// "Max Ent Model", "Conditional Random Field Model", or the embedding's description and " Model".
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The `description`, as a `std::string`.
  [[nodiscard]] std::any trellenDescription() const { return description(); }

 private:
  enum class Kind { maxEnt, crf, transfer };
  _TextModelAlgorithmType(Kind kind, std::optional<std::int64_t> revision,
                          std::optional<_TextFeatureExtractorType> extractor)
      : kind_(kind), revision_(revision), extractor_(std::move(extractor)) {}

  Kind kind_;
  std::optional<std::int64_t> revision_;
  std::optional<_TextFeatureExtractorType> extractor_;
};

/// A validation table and the names of its columns.
struct _TextValidationTable {
  VxDataTable table;                  ///< The labelled texts.
  std::string textColumn = "text";    ///< The name of its text column.
  std::string labelColumn = "label";  ///< The name of its label column.
};

/// `ModelParameters::ValidationData` of the text classifier: `split`, `table`, `dataSource`, `dictionary` or `none`.
class _TextValidation : public _ValidationChoice<_TextValidation, _TextValidationTable, _TextDataSource, LabeledTexts> {
 public:
  /// Validates on the columns `textColumn` and `labelColumn` of `table`, as on those of the training table.
  [[nodiscard]] static _TextValidation table(const VxDataTable& table, const std::string& textColumn = "text",
                                             const std::string& labelColumn = "label") {
    return holding(_TextValidationTable{table, textColumn, labelColumn});
  }
  /// Validates on the texts of `source`, which is read when the training starts.
  [[nodiscard]] static _TextValidation dataSource(const _TextDataSource& source) { return holding(source); }
  /// Validates on `texts`.
  [[nodiscard]] static _TextValidation dictionary(const LabeledTexts& texts) { return holding(texts); }

  /// The choice that an optional table stands for: the automatic split if there is none, `none` if it has no rows or
  /// is invalid, and otherwise the table with those names.
  [[nodiscard]] static _TextValidation from(const std::optional<VxDataTable>& table,
                                            const std::string& textColumn = "text",
                                            const std::string& labelColumn = "label");

  /// The choice as a table: nothing for a split or a source that cannot be read, a table without columns for `none`.
  [[nodiscard]] std::optional<VxDataTable> table() const;

  /// The rows to train on, and the table to validate on, which is empty if there is none. A table choice is given as
  /// it is, with the names of its columns; the texts of the other choices are in columns named `textColumn` and
  /// `labelColumn`. Throws `QuenfoldError` if a table lacks a column it names or names one column twice, or for a
  /// source that cannot be read.
  [[nodiscard]] VxDataTable::ValidationSplit generateTables(const VxDataTable& trainingData,
                                                            const std::string& textColumn,
                                                            const std::string& labelColumn) const;
};

/// `VxTextClassifier::ModelParameters`. They are checked when they are used.
///
/// What they validate on, and the names of a validation table's text and label columns, are kept as
/// `_ValidationWithColumnNames` tells; setting the validation table keeps both stored names.
class _TextClassifierParameters : public _ValidationWithColumnNames<_TextValidation, _TextValidationTable,
                                                                    &_TextValidationTable::textColumn, false> {
 public:
  using ValidationData = _TextValidation;  ///< What the model is validated on.

  /// Validates on `validation`, by default a few of the training texts. No column names are stored.
  _TextClassifierParameters(ValidationData validation = ValidationData::split(),
                            _TextModelAlgorithmType algorithm = _TextModelAlgorithmType::maxEnt(1),
                            std::optional<LXLanguage> language = std::nullopt);
  /// Validates on `validationData` as `setValidationData` stores it, and then sets the two column names. A table
  /// given without the name of its text or label column is taken to have "text" or "label", and a line on standard
  /// output says so.
  _TextClassifierParameters(const std::optional<VxDataTable>& validationData,
                            _TextModelAlgorithmType algorithm = _TextModelAlgorithmType::maxEnt(1),
                            std::optional<LXLanguage> language = std::nullopt,
                            const std::optional<std::string>& textColumnValidationData = std::nullopt,
                            const std::optional<std::string>& labelColumnValidationData = std::nullopt);
  /// Validates on `validationData`, made into a table with the columns "text" and "label", in shuffled order. Texts
  /// that make no table are dropped, and there is then no validation table.
  _TextClassifierParameters(const LabeledTexts& validationData,
                            _TextModelAlgorithmType algorithm = _TextModelAlgorithmType::maxEnt(1),
                            std::optional<LXLanguage> language = std::nullopt);
  /// Validates on the texts of `validationData`, read now, as the constructor from texts does. A source that cannot
  /// be read leaves no validation table.
  _TextClassifierParameters(const _TextDataSource& validationData,
                            _TextModelAlgorithmType algorithm = _TextModelAlgorithmType::maxEnt(1),
                            std::optional<LXLanguage> language = std::nullopt);

  /// How the texts are classified.
  _TextModelAlgorithmType algorithm;
  /// The language of the texts, which chooses how they are cut into words. Without one, general rules are used.
  std::optional<LXLanguage> language;

  /// @name The names of the columns of a validation table
  /// @{

  /// The names held by a table choice, and otherwise the names stored. Setting one renames the column of a table
  /// choice (nothing stands for "text" or "label") and is otherwise stored; renaming the label column also forgets
  /// the stored name of the text column.
  [[nodiscard]] std::optional<std::string> textColumnValidationData() const { return firstColumnName(); }
  [[nodiscard]] std::optional<std::string> labelColumnValidationData() const { return labelColumnName(); }
  void setTextColumnValidationData(const std::optional<std::string>& name) { setFirstColumnName(name); }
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
