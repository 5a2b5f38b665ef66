#pragma once

/// @file
/// Entry points for the element-wise operators. Each gives a new column of `left` and `right`, in that order.

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// @name Two columns
/// @{

/// The operator of that name on two columns of the same length.
uq_colra* __QNFColumnAddColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnSubtractColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnMultiplyColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnDivideColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnLessThanColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnGreaterThanColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnLessThanEqualColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnGreaterThanEqualColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnEqualColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnNotEqualColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnLogicalAndColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFColumnLogicalOrColumn(const uq_colra* left, const uq_colra* right, uq_error** error);
/// @}

/// @name A column and a value
/// @{

/// The operator of that name on each value of the column and the one value.
uq_colra* __QNFColumnAddValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnSubtractValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnMultiplyValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnDivideValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnLessThanValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnGreaterThanValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnLessThanEqualValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnGreaterThanEqualValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnEqualValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
uq_colra* __QNFColumnNotEqualValue(const uq_colra* left, const uq_flexible_type* right, uq_error** error);
/// @}

/// @name A value and a column
/// @{

/// The operator of that name on the one value and each value of the column.
uq_colra* __QNFValueAddColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueSubtractColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueMultiplyColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueDivideColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueLessThanColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueGreaterThanColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueLessThanEqualColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueGreaterThanEqualColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueEqualColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
uq_colra* __QNFValueNotEqualColumn(const uq_flexible_type* left, const uq_colra* right, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
