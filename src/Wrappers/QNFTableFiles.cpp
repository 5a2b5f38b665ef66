/*
 * Opens tables from delimited text or from the core's binary form, and saves them, through the
 * core's C entry points. Options for delimited text are first examined under the caller's names
 * and then turned into the core's parameter list. Both steps run while the arguments of the
 * checked call are evaluated, so refused options throw before the core is entered. For a path that
 * is not CSV the options are passed on without that examination.
 */
#include <array>

#include <Kembrik/Unicode.hpp>

#include <quenfold/Wrappers/EntryPoints/Tables.h>
#include <quenfold/Wrappers/QNFParameters.hpp>
#include <quenfold/Wrappers/QNFTable.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {
namespace {

QNFSequence listOf(const std::vector<std::string>& texts) {
  QNFSequence list;
  for (const std::string& text : texts) list.append(QNFFeatureValue(text));
  return list;
}

/// One of the marks of delimited text, under the name by which a caller sets it.
struct Mark {
  const char* name;
  const std::string* text;
  bool isRequired = false;
  bool isOneCharacter = false;
};

/// Throws `QuenfoldError::generic`, naming the file and the option as the caller sets it, for options that the reader
/// would refuse: the reader knows them by other names.
void requireReadable(const std::string& path, const _ParsingOptions& options) {
  const auto refuse = [&](const std::string& reason) {
    throw QuenfoldError::generic("Cannot read '" + path + "': " + reason);
  };
  // A quote that escapes a quote is a doubled one, and not a mark of its own.
  const std::string noEscape;
  // A mark only points at its text, so `options` and `noEscape` must outlive the array. With quote
  // and escape both `"`, the escape counts as empty here, and the comparison of marks below passes
  // over it.
  const std::array marks{
      Mark{"delimiter", &options.delimiter, true},
      Mark{"lineTerminator", &options.lineTerminator, true},
      Mark{"quote", &options.quote, false, true},
      Mark{"escape", options.escape == options.quote ? &noEscape : &options.escape, false, true},
      Mark{"comment", &options.comment},
  };
  for (const Mark& mark : marks) {
    if (mark.isRequired && mark.text->empty()) refuse("The option '" + std::string(mark.name) + "' must not be empty.");
    if (mark.isOneCharacter && kembrik::characterCount(*mark.text) > 1)
      refuse("The option '" + std::string(mark.name) + "' must be one character or none, but is \"" + *mark.text +
             "\".");
  }
  // Runs over ordered pairs because a prefix works one way only: for the delimiter "," and the
  // comment ",," the clash shows only with the delimiter as `first`. Equal marks clash too. Empty
  // marks are left out, since every string starts with the empty one.
  for (const Mark& first : marks)
    for (const Mark& second : marks)
      if (&first != &second && !first.text->empty() && second.text->starts_with(*first.text))
        refuse("The options '" + std::string(first.name) + "' and '" + second.name +
               "' cannot be told apart: both start with \"" + *first.text + "\".");
  // Zero passes, and so does an absent limit.
  if (options.maxRows && *options.maxRows < 0)
    refuse("The option 'maxRows' must not be negative, but is " + std::to_string(*options.maxRows) + ".");
  if (options.skipRows < 0)
    refuse("The option 'skipRows' must not be negative, but is " + std::to_string(options.skipRows) + ".");
}

QNFParameters coreOptions(const std::optional<_ParsingOptions>& options) {
  QNFParameters parameters;
  const auto add = [&](const char* key, const auto& value) { parameters.add(key, QNFFeatureValue(value)); };
  // Set before the early return, so the core is told this with or without options.
  add(errorOnBadLines, false);
  if (!options) return parameters;

  add(csvHeader, options->containsHeader);
  add(csvDelimiter, options->delimiter);
  add(csvComment, options->comment);
  add(csvEscape, options->escape);
  add(csvDoubleQuote, options->doubleQuote);
  add(csvQuote, options->quote);
  add(csvSkipInitialSpaces, options->skipInitialSpaces);
  add(csvMissingValues, listOf(options->missingValues));
  add(csvLineTerminator, options->lineTerminator);
  // An absent list leaves its key out, while an empty one is still sent; the two reach the core as
  // different requests.
  if (options->selectColumns) add(csvSelectColumns, listOf(*options->selectColumns));
  if (options->maxRows) add(csvMaxRows, *options->maxRows);
  add(csvSkipRows, static_cast<std::int64_t>(options->skipRows));
  return parameters;
}

}  // namespace

QNFTable::QNFTable(const std::string& path, bool isCSV, const std::optional<_ParsingOptions>& options)
    : QNFTable(checked<QNFTable>(__QNFCreateTableFromPath, path, isCSV, [&] {
        if (isCSV && options) requireReadable(path, *options);
        return coreOptions(options);
      }())) {}

QNFTable::QNFTable(const std::string& path) : QNFTable(checked<QNFTable>(__QNFCreateTableFromBinary, path)) {}

void QNFTable::save(const std::string& path, SaveType type) const {
  // The enumerator crosses as its number, so the values of `SaveType` must stay those that the
  // core expects.
  checked(__QNFSave, *this, path, static_cast<std::int32_t>(type));
}

}  // namespace quenfold
