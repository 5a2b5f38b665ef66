#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <Kembrik/URL.hpp>
#include <Lexora/WriterOptions.hpp>

#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/DataTables/VxDataTable.hpp>
#include <quenfold/Models/VxModelMetadata.hpp>

/// @file
/// Labelled texts, as the text models take them: folders of text files, dictionaries and tables.

namespace quenfold {

/// The texts of each label, in the order in which they were read or given.
using LabeledTexts = std::map<std::string, std::vector<std::string>>;

/// `VxTextClassifier::DataSource`: a folder with a subfolder for each label, named after it, that holds the label's
/// text files. A folder without subfolders is itself the only label. It is read afresh each time it is used.
class _TextDataSource {
 public:
  /// The folder of label folders.
  [[nodiscard]] static _TextDataSource labeledDirectories(URL folder) { return _TextDataSource(std::move(folder)); }

  /// The folder.
  [[nodiscard]] const URL& folder() const { return folder_; }

  /// The texts of each label. Throws what `_TextUtilities::getTextLabels` throws.
  [[nodiscard]] LabeledTexts labeledTexts() const;

  /// The texts in a table of the columns `textColumn` and `labelColumn`, with a column "partition" that numbers each
  /// row's part from 0: each label's texts are dealt at random over the parts by `proportions`, as in
  /// ProportionalSplit.hpp. The same folder and seed give the same parts. Throws as `labeledTexts` does, and
  /// `QuenfoldError::generic` for a negative seed, bad proportions or equal column names.
  [[nodiscard]] VxDataTable stratifiedSplit(const std::vector<double>& proportions, std::int64_t seed = timestampSeed(),
                                            const std::string& labelColumn = "label",
                                            const std::string& textColumn = "text") const;

 private:
  explicit _TextDataSource(URL folder) : folder_(std::move(folder)) {}

  URL folder_;
};

/// How folders of labelled texts are read, and what the writers of text models are told.
struct _TextUtilities {
  /// A table of labelled texts, and the names of its columns.
  struct TextLabels {
    VxDataTable data;      ///< A row for each text, in the order read.
    std::string labelKey;  ///< "label".
    std::string textKey;   ///< "text".
  };

  /// Reads every text file of every label folder of `source`, in the order of their names. A file must be UTF-8, or
  /// UTF-16 or UTF-32 with a byte-order mark, hold no U+0000 and hold at most 256 MiB; one that does not, or cannot be
  /// read, is logged as skipped, with the reason. Files of other types are skipped as `_FileUtilities::readableFiles`
  /// says. Throws `QuenfoldError::generic` for a label without any text or a file that memory does not hold, and
  /// `KBError` for a folder that cannot be listed.
  [[nodiscard]] static TextLabels getTextLabels(const _TextDataSource& source);
  /// The same texts, by label.
  [[nodiscard]] static LabeledTexts getTextLabeledDictionary(const _TextDataSource& source);

  /// The columns `firstColumn` and `labelColumn` of `table` alone, renamed `trainedFirst` and `trainedLabel`: what a
  /// text model trained under those names is evaluated on. Throws `QuenfoldError::type`, as
  /// `_ValidationUtilities::validateTableFormat` does, if either is missing, naming the first one's role `firstContext`
  /// and the other's "Label".
  [[nodiscard]] static VxDataTable evaluationTable(const VxDataTable& table, const std::string& firstContext,
                                                   const std::string& firstColumn, const std::string& labelColumn,
                                                   const std::string& trainedFirst, const std::string& trainedLabel);

  /// The options for the writers of the word embedding and the gazetteer: the author, who without `metadata` is the
  /// user who runs the process, and with it the rest of it.
  [[nodiscard]] static LXWriterOptions optionsDictionary(const std::optional<VxModelMetadata>& metadata);
};

/// The compiled form of `generateTextTable`.
[[nodiscard]] VxDataTable _generateTextTable(const LabeledTexts& texts, const std::string& textColumn,
                                             const std::string& labelColumn, _RandomDraws draw);

/// A table of two columns of texts, a row for each text under its label, in an order shuffled by `generator`.
/// Throws `QuenfoldError::generic` if the two names are the same.
[[nodiscard]] VxDataTable generateTextTable(const LabeledTexts& texts, const std::string& textColumn,
                                            const std::string& labelColumn, RandomNumberGenerator auto& generator) {
  return _generateTextTable(texts, textColumn, labelColumn, [&] { return generator.next(); });
}

/// The same, shuffled the same way every time, so that a training on the same texts gives the same model.
[[nodiscard]] VxDataTable generateTextTable(const LabeledTexts& texts, const std::string& textColumn = "text",
                                            const std::string& labelColumn = "label");

}  // namespace quenfold
