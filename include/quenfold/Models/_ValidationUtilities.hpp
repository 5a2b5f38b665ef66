#pragma once

#include <string>
#include <vector>

#include <Kembrik/URL.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// Checks of what a trainer is given: the place for its model file, and the columns of its tables.
struct _ValidationUtilities {
  /// Where a model file goes: `url`, with the file name `defaultName` if it ends in "/", and with ".vxmodel" added if
  /// it has another extension. Each change is logged, and the folders on the way are made.
  /// Throws `QuenfoldError::generic` if `url` is no file URL, and `KBError` if a folder cannot be made.
  [[nodiscard]] static URL validateWriteLocation(const URL& url, const std::string& defaultName);
  /// The URL of `path`, with "~" expanded, and with `defaultName` and ".vxmodel" added if it ends in "/".
  [[nodiscard]] static URL validateWriteLocationAtPath(const std::string& path, const std::string& defaultName);

  /// @name Whether columns are there
  /// @{

  /// The first that is not is logged and thrown as `QuenfoldError::type`. A context names their role, as in "Label".
  /// The message about an invalid table ends with the error that it carries.
  static void validateTableFormat(const VxDataTable& table, const std::string& context,
                                  const std::vector<std::string>& columns);
  static void validateTableFormat(const VxDataTable& table, const std::string& featureContext,
                                  const std::string& labelContext, const std::vector<std::string>& featureColumns,
                                  const std::string& labelColumn);
  /// @}

  /// @name Whether the first row's cells are of a kind
  /// @{

  /// The first that is not, or a table without rows, is logged and thrown as `QuenfoldError::type`; that of an invalid
  /// table ends with the error that it carries.
  static void validateTableTypes(const VxDataTable& table, const std::vector<std::string>& columns,
                                 VxDataValue::ValueType type);
  static void validateTableTypes(const VxDataTable& table, const std::vector<std::string>& featureColumns,
                                 VxDataValue::ValueType featureType, const std::string& labelColumn,
                                 VxDataValue::ValueType labelType);
  /// @}
};

}  // namespace quenfold
