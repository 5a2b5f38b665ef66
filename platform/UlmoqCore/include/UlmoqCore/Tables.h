#pragma once

/// @file
/// Tables: named columns of one length. Types.h gives the rules of every call, and Columns.h those of cells.
///
/// Column names are distinct, and match by canonical equivalence. Lists of names hold text values. Only adding,
/// removing and renaming a column change a table, and a failure leaves it as it was.

#include <UlmoqCore/Columns.h>
#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Maps the lent cells of a row to a new value, which the core takes over. To fail, it stores an error or throws.
typedef uq_flexible_type* (*uq_row_function)(uq_flex_list* row, void* context, uq_error** error);

/// A table without columns or rows.
uq_tabra* uq_v1_tabra_create_empty(uq_error** error);

/// Adds a last column under a new name. It must be as long as the others, if there are any.
void uq_v1_tabra_add_column(uq_tabra* table, const char* name, const uq_colra* column, uq_error** error);
/// Removes a column, which must be there.
void uq_v1_tabra_remove_column(uq_tabra* table, const char* name, uq_error** error);
/// Gives a column a name that no other has. It keeps its place.
void uq_v1_tabra_rename_column(uq_tabra* table, const char* name, const char* new_name, uq_error** error);

/// @name Reading a table
/// @{

/// The size, the column names and types, one column or one row. The caller releases the handles; `index` must be a row.
uint64_t uq_v1_tabra_num_rows(const uq_tabra* table, uq_error** error);
uint64_t uq_v1_tabra_num_columns(const uq_tabra* table, uq_error** error);
uq_flex_list* uq_v1_tabra_column_names(const uq_tabra* table, uq_error** error);
uq_ft_type uq_v1_tabra_column_type(const uq_tabra* table, const char* name, uq_error** error);
uq_colra* uq_v1_tabra_extract_column_by_name(const uq_tabra* table, const char* name, uq_error** error);
uq_flex_list* uq_v1_tabra_extract_row(const uq_tabra* table, uint64_t index, uq_error** error);
/// @}

/// A text value with an aligned preview of the first rows, the column types and the size.
uq_flexible_type* uq_v1_tabra_text_summary(const uq_tabra* table, uq_error** error);

/// The first `count` rows, or all if there are fewer. A negative count is an error.
uq_tabra* uq_v1_tabra_head(const uq_tabra* table, int64_t count, uq_error** error);
/// The last `count` rows, or all if there are fewer. A negative count is an error.
uq_tabra* uq_v1_tabra_tail(const uq_tabra* table, int64_t count, uq_error** error);
/// Every `step`th row from `start` up to, but not including, `end`. It takes 0 <= start <= end <= rows and step >= 1.
uq_tabra* uq_v1_tabra_slice(const uq_tabra* table, int64_t start, int64_t step, int64_t end, uq_error** error);

/// Exactly round(`fraction` x rows) rows, in table order; the same for a seed on any machine. `fraction` is from 0
/// to 1.
uq_tabra* uq_v1_tabra_sample(const uq_tabra* table, double fraction, uint64_t seed, uq_error** error);
/// Stores such a sample in `first` and the other rows in `second`; on failure, neither.
void uq_v1_tabra_random_split(const uq_tabra* table, double fraction, int64_t seed, uq_tabra** first, uq_tabra** second,
                              uq_error** error);

/// Drops the rows in which "any" or "all" (`mode`) of the named columns are missing. No names stand for all columns.
uq_tabra* uq_v1_tabra_drop_na(const uq_tabra* table, const uq_flex_list* names, const char* mode, uq_error** error);
/// Fills one column as `uq_v1_colra_replace_na` does.
uq_tabra* uq_v1_tabra_replace_na(const uq_tabra* table, const char* name, const uq_flexible_type* value,
                                 uq_error** error);
/// The distinct rows, in order of first appearance.
uq_tabra* uq_v1_tabra_unique(const uq_tabra* table, uq_error** error);
/// The rows in the order that `uq_v1_colra_sort` gives one column: stable, with missing cells last.
uq_tabra* uq_v1_tabra_sort_single_column(const uq_tabra* table, const char* name, bool increasing, uq_error** error);
/// The rows whose cell in the named column is among `values`; or, if `exclude`, exactly the others.
uq_tabra* uq_v1_tabra_filter_by(const uq_tabra* table, const uq_colra* values, const char* name, bool exclude,
                                uq_error** error);

/// The rows of `first`, then those of `second`, which has the same names in any order. A table without columns adds
/// nothing. Appending to the result again and again takes linear time overall.
uq_tabra* uq_v1_tabra_append(const uq_tabra* first, const uq_tabra* second, uq_error** error);

/// @name Joins
/// @{

/// `method` is "inner", "left", "right" or "outer". Rows keep the order of `left`, the matches of each in the order of
/// `right`; unmatched rows of `right` come last. Missing keys never match. The columns are those of `left`, then those
/// of `right` that are no keys, where a clashing name gets the first free suffix of ".1", ".2" and so on.
uq_tabra* uq_v1_tabra_join_on_single_column(const uq_tabra* left, const uq_tabra* right, const char* key,
                                            const char* method, uq_error** error);
uq_tabra* uq_v1_tabra_join_on_multiple_columns(const uq_tabra* left, const uq_tabra* right, const uq_flex_list* keys,
                                               const char* method, uq_error** error);
/// @}

/// One row for each distinct combination of keys, in order of first appearance: the keys, then the aggregations.
/// Missing keys form a group too. Without keys, all rows are one group. Clashing names get suffixes as in a join.
uq_tabra* uq_v1_tabra_group_by(const uq_tabra* table, const uq_flex_list* keys, const uq_groupby_aggregator* aggregator,
                               uq_error** error);

/// A row for each element of the named column's lists or arrays, under `new_name` in that column's place; an empty or
/// missing cell gives one missing cell. Dictionaries give their keys there, and their values in a next column,
/// `value_name`; if that is null, `new_name` followed by ".value".
uq_tabra* uq_v1_tabra_stack_and_rename(const uq_tabra* table, const char* name, const char* new_name,
                                       const char* value_name, uq_error** error);
/// The reverse: rows that agree in all other columns become one, with a list of their present cells under `new_name`.
uq_tabra* uq_v1_tabra_unstack(const uq_tabra* table, const char* name, const char* new_name, uq_error** error);

/// Replaces the named columns by a last one of `type`: lists of their cells in the order given, or dictionaries by
/// column name. `fill` stands in for missing cells; if it is missing itself, a dictionary leaves the entry out.
uq_tabra* uq_v1_tabra_pack_columns_vector(const uq_tabra* table, const uq_flex_list* names, const char* new_name,
                                          uq_ft_type type, const uq_flexible_type* fill, uq_error** error);
/// Replaces a column of lists, arrays or dictionaries by one column for each position or key in `limit`; if that is
/// empty, for all that occur, in order of first appearance. Each is named by its position or key, after `prefix` and a
/// period if there is a prefix, with a suffix as in a join if the name is taken. `types` is empty, or has a type for
/// each new column to convert it to. `fill` stands in for absent entries.
uq_tabra* uq_v1_tabra_unpack_detailed(const uq_tabra* table, const char* name, const char* prefix,
                                      const uq_flex_enum_list* types, const uq_flexible_type* fill,
                                      const uq_flex_list* limit, uq_error** error);

/// A column of `type` with the result of `function` for each row. The function runs at once, on the caller's thread, in
/// row order; its failure is the call's.
uq_colra* uq_v1_tabra_apply(const uq_tabra* table, uq_row_function function, uq_context_release release, void* context,
                            uq_ft_type type, uq_error** error);

#ifdef __cplusplus
}
#endif
