#pragma once

/// @file
/// What `uq_v1_tabra_group_by` computes for each group. Types.h gives the rules of every call.
///
/// Each request adds one column, `output`. Column names and types are checked when a table is grouped. Missing cells
/// are skipped, and a group without any other gives a missing cell, unless said otherwise.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// An aggregator without requests.
uq_groupby_aggregator* uq_v1_groupby_aggregator_create(uq_error** error);

/// Requests one of these operations on the column `source`:
///
/// - "sum", "min", "max", "avg", "std" and "var", as the statistics of Columns.h;
/// - "count", the number of rows, for which `source` is not looked at;
/// - "count_distinct", "distinct" and "freq_count": the number of distinct cells, a list of them, and a dictionary of
///   how often each occurs, in order of first appearance;
/// - "concat", a list of the cells in row order, which may be empty;
/// - "select_one", a cell drawn at random, but the same each time for the same table.
void uq_v1_groupby_aggregator_add_simple_aggregator(uq_groupby_aggregator* aggregator, const char* operation,
                                                    const char* output, const char* source, uq_error** error);

/// Requests a dictionary from the cells of `keys` to those of `values`. The last value of a key holds.
void uq_v1_groupby_aggregator_add_concat_two_columns(uq_groupby_aggregator* aggregator, const char* output,
                                                     const char* keys, const char* values, uq_error** error);

/// @name The row of an extreme
/// @{

/// Requests the cell of `reported` in the first row where `compared` is greatest, or least.
void uq_v1_groupby_aggregator_add_argmax(uq_groupby_aggregator* aggregator, const char* output, const char* compared,
                                         const char* reported, uq_error** error);
void uq_v1_groupby_aggregator_add_argmin(uq_groupby_aggregator* aggregator, const char* output, const char* compared,
                                         const char* reported, uq_error** error);
/// @}

/// @name Quantiles
/// @{

/// Requests a double, or a list of doubles. Each quantile is from 0 to 1, and is exact: interpolated linearly between
/// the two nearest cells.
void uq_v1_groupby_aggregator_add_quantile(uq_groupby_aggregator* aggregator, const char* output, const char* source,
                                           double quantile, uq_error** error);
void uq_v1_groupby_aggregator_add_quantiles(uq_groupby_aggregator* aggregator, const char* output, const char* source,
                                            const uq_flex_list* quantiles, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
