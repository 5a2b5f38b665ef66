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

QNFParameters coreOptions(const std::optional<_ParsingOptions>& options) {
  QNFParameters parameters;
  const auto add = [&](const char* key, const auto& value) { parameters.add(key, QNFFeatureValue(value)); };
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
  if (options->selectColumns) add(csvSelectColumns, listOf(*options->selectColumns));
  if (options->maxRows) add(csvMaxRows, *options->maxRows);
  add(csvSkipRows, static_cast<std::int64_t>(options->skipRows));
  return parameters;
}

}  // namespace

QNFTable::QNFTable(const std::string& path, bool isCSV, const std::optional<_ParsingOptions>& options)
    : QNFTable(checked<QNFTable>(__QNFCreateTableFromPath, path, isCSV, coreOptions(options))) {}

QNFTable::QNFTable(const std::string& path) : QNFTable(checked<QNFTable>(__QNFCreateTableFromBinary, path)) {}

void QNFTable::save(const std::string& path, SaveType type) const {
  checked(__QNFSave, *this, path, static_cast<std::int32_t>(type));
}

}  // namespace quenfold
