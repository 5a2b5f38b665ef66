#pragma once

/// @file
/// Entry points for tables. UlmoqCore/Tables.h and UlmoqCore/TableFiles.h say what each operation does.

#include <UlmoqCore/Tables.h>

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// A table without columns. Null only when memory has run out.
uq_tabra* __QNFCreateTable(void);

/// @name Files
/// @{

/// A file that is not CSV is read as JSON, without the options. The save type is 0 for CSV, 1 for the binary form and
/// 2 for JSON; any other is an error.
uq_tabra* __QNFCreateTableFromPath(const char* path, bool isCSV, const uq_parameters* options, uq_error** error);
uq_tabra* __QNFCreateTableFromBinary(const char* path, uq_error** error);
void __QNFSave(const uq_tabra* table, const char* path, int32_t saveType, uq_error** error);
/// @}

/// @name Edits in place
/// @{

/// Each forwards to the core function of the same task, which edits `table` in place.
void __QNFAddColumn(uq_tabra* table, const char* name, const uq_colra* column, uq_error** error);
void __QNFRemoveColumn(uq_tabra* table, const char* name, uq_error** error);
void __QNFRenameColumn(uq_tabra* table, const char* name, const char* newName, uq_error** error);
/// @}

/// @name Looking at a table
/// @{

/// The description is a text value, which the caller releases.
uq_flexible_type* __QNFTableDescription(const uq_tabra* table, uq_error** error);
/// The column `name`, which the caller releases.
uq_colra* __QNFGetColumn(const uq_tabra* table, const char* name, uq_error** error);
/// The number of rows.
uint64_t __QNFTableRows(const uq_tabra* table, uq_error** error);
/// The number of columns.
uint64_t __QNFTableColumns(const uq_tabra* table, uq_error** error);
/// The type of the column `name`.
__QNFFeatureValueType __QNFTableColumnType(const uq_tabra* table, const char* name, uq_error** error);
/// The names of the columns in order, which the caller releases.
uq_flex_list* __QNFTableColumnNames(const uq_tabra* table, uq_error** error);
/// The cells of row `index`, which the caller releases.
uq_flex_list* __QNFGetRow(const uq_tabra* table, uint64_t index, uq_error** error);
/// @}

/// @name Choosing and ordering rows
/// @{

/// Each forwards to the core function of the same task, and gives new tables that the caller releases.
uq_tabra* __QNFTableSort(const uq_tabra* table, const char* name, bool increasing, uq_error** error);
uq_tabra* __QNFTablePrefix(const uq_tabra* table, int64_t count, uq_error** error);
uq_tabra* __QNFTableSuffix(const uq_tabra* table, int64_t count, uq_error** error);
uq_tabra* __QNFTableSlice(const uq_tabra* table, int64_t start, int64_t step, int64_t end, uq_error** error);
uq_tabra* __QNFTableDropMissing(const uq_tabra* table, const uq_flex_list* names, const char* mode, uq_error** error);
uq_tabra* __QNFTableDropDuplicates(const uq_tabra* table, uq_error** error);
uq_tabra* __QNFTableSample(const uq_tabra* table, double fraction, uint64_t seed, uq_error** error);
void __QNFSplit(const uq_tabra* table, double fraction, int64_t seed, uq_tabra** first, uq_tabra** second,
                uq_error** error);
uq_tabra* __QNFFiltering(const uq_tabra* table, const uq_colra* values, const char* name, bool excluding,
                         uq_error** error);
/// @}

/// @name Combining tables
/// @{

/// Each forwards to the core function of the same task, and gives a new table that the caller releases.
uq_tabra* __QNFJoining(const uq_tabra* table, const uq_tabra* other, const char* name, const char* method,
                       uq_error** error);
uq_tabra* __QNFJoiningMultiple(const uq_tabra* table, const uq_tabra* other, const uq_flex_list* names,
                               const char* method, uq_error** error);
uq_tabra* __QNFAppending(const uq_tabra* table, const uq_tabra* other, uq_error** error);
/// @}

/// @name Computing and reshaping
/// @{

/// Each forwards to the core function of the same task, and gives a new table or column that the caller releases.
uq_tabra* __QNFTableFillMissing(const uq_tabra* table, const char* name, const uq_flexible_type* value,
                                uq_error** error);
uq_tabra* __QNFGrouping(const uq_tabra* table, const uq_flex_list* names, const uq_groupby_aggregator* aggregator,
                        uq_error** error);
uq_tabra* __QNFTableStack(const uq_tabra* table, const char* name, const char* newName, uq_error** error);
uq_tabra* __QNFTableUnStack(const uq_tabra* table, const char* name, const char* newName, uq_error** error);
uq_tabra* __QNFTablePack(const uq_tabra* table, const uq_flex_list* names, const char* newName,
                         __QNFFeatureValueType type, const uq_flexible_type* fill, uq_error** error);
uq_tabra* __QNFTableUnPack(const uq_tabra* table, const char* name, const char* prefix, const uq_flex_enum_list* types,
                           const uq_flexible_type* fill, const uq_flex_list* limit, uq_error** error);
uq_colra* __QNFTableApply(const uq_tabra* table, uq_row_function transform, uq_context_release release, void* context,
                          __QNFFeatureValueType type, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
