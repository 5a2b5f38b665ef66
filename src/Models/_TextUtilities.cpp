#include <new>
#include <numeric>

#include <Kembrik/Files.hpp>
#include <Kembrik/Unicode.hpp>

#include <quenfold/DataTables/_RandomUtilities.hpp>
#include <quenfold/Models/_TextUtilities.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

namespace quenfold {
namespace {

constexpr const char* textKey = "text";
constexpr const char* labelKey = "label";

/// The most bytes that a text file to train on may hold; a larger one is skipped before it is read.
constexpr std::uint64_t largestTextFile = std::uint64_t{256} << 20;

/// What reading a text file gives: its text, or the notice that says why it is skipped.
struct Reading {
  std::optional<std::string> text;
  std::string notice;
};

/// Whether `error` is that of a failed system call, whose code is an `errno` value.
bool isSystemFailure(const KBError& error) { return error.domain() == KBSystemErrorDomain && error.code() > 0; }

/// Whether `bytes` start with the byte-order mark of UTF-16 or UTF-32, whose text may hold zero bytes in its units.
bool isMarkedWide(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
         bytes.starts_with(std::string_view("\x00\x00\xFE\xFF", 4));
}

/// The text of `file`, or why it cannot be one. A text that holds U+0000 is refused, as a table file is: a text is cut
/// there on its way into a table, so that a file of UTF-16 without a byte-order mark, whose every other byte is zero,
/// would be read as its first letter.
/// Throws `QuenfoldError::generic`, naming the file, if memory runs out.
Reading textOf(const URL& file) {
  const std::string& path = file.path();
  try {
    const kembrik::InputFile input(path);
    if (input.size() > largestTextFile)
      return {std::nullopt, "Skipped text file " + path + ": it holds " + std::to_string(input.size() >> 20) +
                                " MiB, more than the " + std::to_string(largestTextFile >> 20) +
                                " MiB that a text to train on may hold."};
    std::string bytes(input.size(), '\0');
    input.read(0, bytes.data(), bytes.size());
    std::optional<std::string> text = kembrik::decodedText(bytes);
    if (!text) return {std::nullopt, "Skipped malformatted text file " + path + "."};
    if (text->find('\0') != std::string::npos)
      return {std::nullopt, "Skipped text file " + path + ": " +
                                (isMarkedWide(bytes) ? "it holds the character U+0000, so it is binary."
                                                     : "it holds a zero byte, so it is binary or not UTF-8 text.")};
    return {std::move(text), {}};
  } catch (const std::bad_alloc&) {
    throw QuenfoldError::generic("Memory ran out while reading the text file " + path + ".");
  } catch (const KBError& error) {
    if (isSystemFailure(error))
      return {std::nullopt, _FileUtilities::unreadableNotice("text file", file, static_cast<int>(error.code()))};
    return {std::nullopt, "Skipped text file " + path + ": " + error.what()};
  }
}

void requireDistinct(const std::string& textColumn, const std::string& labelColumn) {
  if (textColumn == labelColumn)
    throw QuenfoldError::generic("The text and the label columns must differ, but both are named '" + textColumn +
                                 "'.");
}

VxDataTable tableOf(const std::string& textColumn, std::vector<std::string> texts, const std::string& labelColumn,
                    std::vector<std::string> labels) {
  requireDistinct(textColumn, labelColumn);
  return VxDataTable(
      {{textColumn, VxUntypedColumn(std::move(texts))}, {labelColumn, VxUntypedColumn(std::move(labels))}});
}

/// Every text, label by label, and beside each its label.
std::pair<std::vector<std::string>, std::vector<std::string>> flattened(const LabeledTexts& labeled) {
  std::vector<std::string> texts, labels;
  for (const auto& [label, ofLabel] : labeled) {
    texts.insert(texts.end(), ofLabel.begin(), ofLabel.end());
    labels.insert(labels.end(), ofLabel.size(), label);
  }
  return {std::move(texts), std::move(labels)};
}

}  // namespace

LabeledTexts _TextDataSource::labeledTexts() const { return _TextUtilities::getTextLabeledDictionary(*this); }

VxDataTable _TextDataSource::stratifiedSplit(const std::vector<double>& proportions, std::int64_t seed,
                                             const std::string& labelColumn, const std::string& textColumn) const {
  _RandomUtilities::SeededRandomNumberGenerator generator(seed);
  auto [texts, labels] = flattened(labeledTexts());
  return tableOf(textColumn, std::move(texts), labelColumn, std::move(labels))
      .stratifiedSplit(proportions, labelColumn, generator);
}

_TextUtilities::TextLabels _TextUtilities::getTextLabels(const _TextDataSource& source) {
  std::vector<URL> folders = _FileUtilities::getReadableSubdirectoriesOfDirectory(source.folder());
  if (folders.empty()) folders.push_back(source.folder());

  std::vector<std::string> texts, labels;
  for (const URL& folder : folders) {
    const std::string label = folder.lastPathComponent();
    const std::size_t before = texts.size();
    for (const URL& file : _FileUtilities::getReadableTextFilesInDirectory(folder)) {
      Reading read = textOf(file);
      if (!read.text) {
        log(read.notice, KBLogType::info);
        continue;
      }
      texts.push_back(std::move(*read.text));
      labels.push_back(label);
    }
    if (texts.size() == before) {
      const std::string message = "No training data found for label '" + label + "'.";
      log(message, KBLogType::error);
      throw QuenfoldError::generic(message);
    }
  }
  return {tableOf(textKey, std::move(texts), labelKey, std::move(labels)), labelKey, textKey};
}

LabeledTexts _TextUtilities::getTextLabeledDictionary(const _TextDataSource& source) {
  const TextLabels read = getTextLabels(source);
  const VxDataColumn<std::string> texts = read.data.column<std::string>(read.textKey);
  const VxDataColumn<std::string> labels = read.data.column<std::string>(read.labelKey);
  LabeledTexts labeled;
  for (std::int64_t row = 0; row < texts.count(); ++row) labeled[labels[row]].push_back(texts[row]);
  return labeled;
}

VxDataTable _TextUtilities::evaluationTable(const VxDataTable& table, const std::string& firstContext,
                                            const std::string& firstColumn, const std::string& labelColumn,
                                            const std::string& trainedFirst, const std::string& trainedLabel) {
  _ValidationUtilities::validateTableFormat(table, firstContext, "Label", {firstColumn}, labelColumn);
  VxDataTable selected = table[std::vector{firstColumn, labelColumn}];
  selected.renameColumn(firstColumn, trainedFirst);
  selected.renameColumn(labelColumn, trainedLabel);
  return selected;
}

LXWriterOptions _TextUtilities::optionsDictionary(const std::optional<VxModelMetadata>& metadata) {
  if (!metadata) return {{"author", KBFullUserName()}};
  LXWriterOptions options{{"author", metadata->author},
                          {"short_description", metadata->shortDescription},
                          {"version_string", metadata->version}};
  if (metadata->license) options["license"] = *metadata->license;
  if (metadata->additional) options["user_defined"] = *metadata->additional;
  return options;
}

VxDataTable _generateTextTable(const LabeledTexts& texts, const std::string& textColumn, const std::string& labelColumn,
                               _RandomDraws draw) {
  requireDistinct(textColumn, labelColumn);
  auto [ordered, labels] = flattened(texts);
  std::vector<std::int64_t> rows(ordered.size());
  std::iota(rows.begin(), rows.end(), 0);

  std::vector<std::string> shuffledTexts, shuffledLabels;
  for (const std::int64_t row : _randomShuffle(std::move(rows), draw)) {
    shuffledTexts.push_back(std::move(ordered[row]));
    shuffledLabels.push_back(std::move(labels[row]));
  }
  return tableOf(textColumn, std::move(shuffledTexts), labelColumn, std::move(shuffledLabels));
}

VxDataTable generateTextTable(const LabeledTexts& texts, const std::string& textColumn,
                              const std::string& labelColumn) {
  MersenneTwisterGenerator generator(5489);
  return generateTextTable(texts, textColumn, labelColumn, generator);
}

}  // namespace quenfold
