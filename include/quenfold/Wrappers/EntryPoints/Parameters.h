#pragma once

/// @file
/// Entry points for the arguments and the results of named calls.

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// An empty set of arguments. Null only when memory has run out.
uq_parameters* __QNFCreateParameters(void);

/// @name Adding an entry
/// @{

/// The set takes a snapshot of what it is given.
void __QNFAddFeatureValueParameter(uq_parameters* parameters, const char* key, const uq_flexible_type* value,
                                   uq_error** error);
void __QNFAddColumnParameter(uq_parameters* parameters, const char* key, const uq_colra* column, uq_error** error);
void __QNFAddTableParameter(uq_parameters* parameters, const char* key, const uq_tabra* table, uq_error** error);
void __QNFAddParameterParameter(uq_parameters* parameters, const char* key, const uq_parameters* nested,
                                uq_error** error);
/// @}

/// Whether `key` has an entry.
bool __QNFParametersContains(const uq_parameters* parameters, const char* key, uq_error** error);

/// @name Reading an entry
/// @{

/// An absent key is an error, and so is an entry of another kind.
uq_variant* __QNFVariantForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error);
uq_flexible_type* __QNFFeatureValueForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error);
uq_colra* __QNFColumnForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error);
uq_tabra* __QNFTableForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error);
/// @}

/// @name The kind of a result
/// @{

/// An integer is a value too.
bool __QNFIsFeatureValue(const uq_variant* variant);
bool __QNFIsInt64(const uq_variant* variant);
bool __QNFIsColumn(const uq_variant* variant);
bool __QNFIsFrame(const uq_variant* variant);
bool __QNFIsParameters(const uq_variant* variant);
/// @}

/// @name Reading a result
/// @{

/// A result of another kind is an error.
uq_flexible_type* __QNFFeatureValueFromVariant(const uq_variant* variant, uq_error** error);
int64_t __QNFInt64FromVariant(const uq_variant* variant, uq_error** error);
uq_colra* __QNFColumnFromVariant(const uq_variant* variant, uq_error** error);
uq_tabra* __QNFTableFromVariant(const uq_variant* variant, uq_error** error);
uq_parameters* __QNFParametersFromVariant(const uq_variant* variant, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
