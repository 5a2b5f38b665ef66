#pragma once

/// @file
/// Entry points for columns. Those of the element-wise operators are in Operators.h.

#include <UlmoqCore/Columns.h>

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// @name Making a column
/// @{

/// Each of these forwards to the core function of the same task, and gives a new handle or value that the caller
/// releases.
uq_colra* __QNFCreateColumnFromRange(uint64_t lowerBound, uint64_t upperBound, uq_error** error);
uq_colra* __QNFCreateColumnFromValue(const uq_flexible_type* value, uint64_t count, uq_error** error);
uq_colra* __QNFCreateColumnFromSequence(const uq_flex_list* list, uq_error** error);
uq_colra* __QNFCreateColumnCopy(const uq_colra* column, uq_error** error);
/// @}

/// @name Looking at a column
/// @{

/// Each forwards to the core function of the same task. The size and type cannot fail; what else they give, the caller
/// releases.
uint64_t __QNFColumnSize(const uq_colra* column);
__QNFFeatureValueType __QNFColumnType(const uq_colra* column);
uq_flexible_type* __QNFFeatureValueAtIndex(const uq_colra* column, uint64_t index, uq_error** error);
void __QNFColumnMaterialize(const uq_colra* column, uq_error** error);
uq_flexible_type* __QNFColumnDescription(const uq_colra* column, uq_error** error);
/// @}

/// @name Derived columns
/// @{

/// Each forwards to the core function of the same task, and gives a new column that the caller releases.
uq_colra* __QNFColumnMask(const uq_colra* column, const uq_colra* mask, uq_error** error);
uq_colra* __QNFAppendingColumn(const uq_colra* first, const uq_colra* second, uq_error** error);
uq_colra* __QNFColumnPrefix(const uq_colra* column, uint64_t count, uq_error** error);
uq_colra* __QNFColumnSuffix(const uq_colra* column, uint64_t count, uq_error** error);
uq_colra* __QNFColumnDropMissing(const uq_colra* column, uq_error** error);
uq_colra* __QNFColumnFillMissing(const uq_colra* column, const uq_flexible_type* value, uq_error** error);
uq_colra* __QNFColumnDropDuplicates(const uq_colra* column, uq_error** error);
uq_colra* __QNFColumnSample(const uq_colra* column, double fraction, uint64_t seed, uq_error** error);
uq_colra* __QNFColumnToType(const uq_colra* column, __QNFFeatureValueType type, bool missingOnFailure,
                            uq_error** error);
uq_colra* __QNFColumnSort(const uq_colra* column, bool increasing, uq_error** error);
/// @}

/// @name Statistics
/// @{

/// Each gives, over the values that are not missing, a new value that the caller releases.
uq_flexible_type* __QNFColumnSum(const uq_colra* column, uq_error** error);
uq_flexible_type* __QNFColumnMin(const uq_colra* column, uq_error** error);
uq_flexible_type* __QNFColumnMax(const uq_colra* column, uq_error** error);
uq_flexible_type* __QNFColumnMean(const uq_colra* column, uq_error** error);
uq_flexible_type* __QNFColumnStdev(const uq_colra* column, uq_error** error);
/// @}

/// @name Functions of the caller's
/// @{

/// The core takes over `context`, and calls `release` once, also when it fails.
uq_colra* __QNFColumnApply(const uq_colra* column, uq_cell_function transform, uq_context_release release,
                           void* context, __QNFFeatureValueType type, bool skipUndefined, uq_error** error);
uq_flexible_type* __QNFReduceCol(const uq_colra* column, uq_reduce_function combine, uq_context_release release,
                                 void* context, const uq_flexible_type* initial, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
