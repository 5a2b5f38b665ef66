#include <UlmoqCore/Tables.h>

#include <quenfold/Wrappers/EntryPoints/Tables.h>

uq_tabra* __QNFCreateTable() { return uq_v1_tabra_create_empty(nullptr); }

void __QNFAddColumn(uq_tabra* table, const char* name, const uq_colra* column, uq_error** error) {
  uq_v1_tabra_add_column(table, name, column, error);
}

void __QNFRemoveColumn(uq_tabra* table, const char* name, uq_error** error) {
  uq_v1_tabra_remove_column(table, name, error);
}

void __QNFRenameColumn(uq_tabra* table, const char* name, const char* newName, uq_error** error) {
  uq_v1_tabra_rename_column(table, name, newName, error);
}

uq_flexible_type* __QNFTableDescription(const uq_tabra* table, uq_error** error) {
  return uq_v1_tabra_text_summary(table, error);
}

uq_colra* __QNFGetColumn(const uq_tabra* table, const char* name, uq_error** error) {
  return uq_v1_tabra_extract_column_by_name(table, name, error);
}

uint64_t __QNFTableRows(const uq_tabra* table, uq_error** error) { return uq_v1_tabra_num_rows(table, error); }

uint64_t __QNFTableColumns(const uq_tabra* table, uq_error** error) { return uq_v1_tabra_num_columns(table, error); }

__QNFFeatureValueType __QNFTableColumnType(const uq_tabra* table, const char* name, uq_error** error) {
  return uq_v1_tabra_column_type(table, name, error);
}

uq_flex_list* __QNFTableColumnNames(const uq_tabra* table, uq_error** error) {
  return uq_v1_tabra_column_names(table, error);
}

uq_flex_list* __QNFGetRow(const uq_tabra* table, uint64_t index, uq_error** error) {
  return uq_v1_tabra_extract_row(table, index, error);
}

uq_tabra* __QNFTableSort(const uq_tabra* table, const char* name, bool increasing, uq_error** error) {
  return uq_v1_tabra_sort_single_column(table, name, increasing, error);
}

uq_tabra* __QNFTablePrefix(const uq_tabra* table, int64_t count, uq_error** error) {
  return uq_v1_tabra_head(table, count, error);
}

uq_tabra* __QNFTableSuffix(const uq_tabra* table, int64_t count, uq_error** error) {
  return uq_v1_tabra_tail(table, count, error);
}

uq_tabra* __QNFTableSlice(const uq_tabra* table, int64_t start, int64_t step, int64_t end, uq_error** error) {
  return uq_v1_tabra_slice(table, start, step, end, error);
}

uq_tabra* __QNFTableDropMissing(const uq_tabra* table, const uq_flex_list* names, const char* mode, uq_error** error) {
  return uq_v1_tabra_drop_na(table, names, mode, error);
}

uq_tabra* __QNFTableDropDuplicates(const uq_tabra* table, uq_error** error) { return uq_v1_tabra_unique(table, error); }

uq_tabra* __QNFTableSample(const uq_tabra* table, double fraction, uint64_t seed, uq_error** error) {
  return uq_v1_tabra_sample(table, fraction, seed, error);
}

void __QNFSplit(const uq_tabra* table, double fraction, int64_t seed, uq_tabra** first, uq_tabra** second,
                uq_error** error) {
  uq_v1_tabra_random_split(table, fraction, seed, first, second, error);
}

uq_tabra* __QNFFiltering(const uq_tabra* table, const uq_colra* values, const char* name, bool excluding,
                         uq_error** error) {
  return uq_v1_tabra_filter_by(table, values, name, excluding, error);
}

uq_tabra* __QNFJoining(const uq_tabra* table, const uq_tabra* other, const char* name, const char* method,
                       uq_error** error) {
  return uq_v1_tabra_join_on_single_column(table, other, name, method, error);
}

uq_tabra* __QNFJoiningMultiple(const uq_tabra* table, const uq_tabra* other, const uq_flex_list* names,
                               const char* method, uq_error** error) {
  return uq_v1_tabra_join_on_multiple_columns(table, other, names, method, error);
}

uq_tabra* __QNFAppending(const uq_tabra* table, const uq_tabra* other, uq_error** error) {
  return uq_v1_tabra_append(table, other, error);
}

uq_tabra* __QNFTableFillMissing(const uq_tabra* table, const char* name, const uq_flexible_type* value,
                                uq_error** error) {
  return uq_v1_tabra_replace_na(table, name, value, error);
}

uq_tabra* __QNFGrouping(const uq_tabra* table, const uq_flex_list* names, const uq_groupby_aggregator* aggregator,
                        uq_error** error) {
  return uq_v1_tabra_group_by(table, names, aggregator, error);
}

uq_tabra* __QNFTableStack(const uq_tabra* table, const char* name, const char* newName, uq_error** error) {
  return uq_v1_tabra_stack_and_rename(table, name, newName, nullptr, error);
}

uq_tabra* __QNFTableUnStack(const uq_tabra* table, const char* name, const char* newName, uq_error** error) {
  return uq_v1_tabra_unstack(table, name, newName, error);
}

uq_tabra* __QNFTablePack(const uq_tabra* table, const uq_flex_list* names, const char* newName,
                         __QNFFeatureValueType type, const uq_flexible_type* fill, uq_error** error) {
  return uq_v1_tabra_pack_columns_vector(table, names, newName, type, fill, error);
}

uq_tabra* __QNFTableUnPack(const uq_tabra* table, const char* name, const char* prefix, const uq_flex_enum_list* types,
                           const uq_flexible_type* fill, const uq_flex_list* limit, uq_error** error) {
  return uq_v1_tabra_unpack_detailed(table, name, prefix, types, fill, limit, error);
}

uq_colra* __QNFTableApply(const uq_tabra* table, uq_row_function transform, uq_context_release release, void* context,
                          __QNFFeatureValueType type, uq_error** error) {
  return uq_v1_tabra_apply(table, transform, release, context, type, error);
}
