#include <Kembrik/FileManager.hpp>

#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/_FileUtilities.hpp>
#include <quenfold/Wrappers/Log.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/ColumnChoice.hpp"

namespace quenfold {
namespace {

void announceDefaultName(const std::string& name) {
  log("No file name specified for saving the model, using default name '" + name + "'.", KBLogType::info);
}

[[noreturn]] void refuseTable(const std::string& reason) {
  log(reason, KBLogType::error);
  throw QuenfoldError::type(reason);
}

}  // namespace

URL _ValidationUtilities::validateWriteLocation(const URL& url, const std::string& defaultName) {
  if (!url.isFileURL()) throw QuenfoldError::generic("Parameter fileURL has to be a file URL.");
  URL file = url;
  if (file.hasDirectoryPath()) {
    file = file.appendingPathComponent(defaultName + modelExtension);
    announceDefaultName(defaultName + modelExtension);
  }
  if (constexpr std::string_view extension = "vxmodel"; file.pathExtension() != extension) {
    log("Expected filetype .vxmodel for saving the model, appending that to file name.", KBLogType::info);
    file = file.appendingPathExtension(extension);
  }
  _FileUtilities::prepareForWriting(file, false);
  return file;
}

URL _ValidationUtilities::validateWriteLocationAtPath(const std::string& path, const std::string& defaultName) {
  if (!path.ends_with('/')) return KBExpandingTildeInPath(path);
  announceDefaultName(defaultName);
  return KBExpandingTildeInPath(path + defaultName + modelExtension);
}

void _ValidationUtilities::validateTableFormat(const VxDataTable& table, const std::string& context,
                                               const std::vector<std::string>& columns) {
  for (const std::string& column : columns)
    if (!hasColumn(table, column))
      refuseTable(withErrorOf(table, context + " column name '" + column + "' is not present in the data table. "));
}

void _ValidationUtilities::validateTableFormat(const VxDataTable& table, const std::string& featureContext,
                                               const std::string& labelContext,
                                               const std::vector<std::string>& featureColumns,
                                               const std::string& labelColumn) {
  validateTableFormat(table, featureContext, featureColumns);
  validateTableFormat(table, labelContext, {labelColumn});
}

void _ValidationUtilities::validateTableTypes(const VxDataTable& table, const std::vector<std::string>& columns,
                                              VxDataValue::ValueType type) {
  if (table.size().rows <= 0) refuseTable(withErrorOf(table, "The DataTable is empty."));
  for (const std::string& column : columns)
    if (!hasColumn(table, column) || table[column][0].type() != type)
      refuseTable(column + " type is not a " + description(type) + ".\n");
}

void _ValidationUtilities::validateTableTypes(const VxDataTable& table, const std::vector<std::string>& featureColumns,
                                              VxDataValue::ValueType featureType, const std::string& labelColumn,
                                              VxDataValue::ValueType labelType) {
  validateTableTypes(table, featureColumns, featureType);
  validateTableTypes(table, {labelColumn}, labelType);
}

}  // namespace quenfold
