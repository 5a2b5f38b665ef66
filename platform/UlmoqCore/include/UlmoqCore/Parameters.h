#pragma once

/// @file
/// The arguments and the results of named calls. Types.h gives the rules of every call.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// An empty set of named arguments.
uq_parameters* uq_v1_parameters_create_empty(uq_error** error);

/// @name Adding an entry
/// @{

/// The set takes a snapshot of what it is given. A key that is already there gets the new entry.
void uq_v1_parameters_add_flexible_type(uq_parameters* parameters, const char* key, const uq_flexible_type* value,
                                        uq_error** error);
void uq_v1_parameters_add_colra(uq_parameters* parameters, const char* key, const uq_colra* column, uq_error** error);
void uq_v1_parameters_add_tabra(uq_parameters* parameters, const char* key, const uq_tabra* table, uq_error** error);
void uq_v1_parameters_add_parameters(uq_parameters* parameters, const char* key, const uq_parameters* nested,
                                     uq_error** error);
/// @}

/// Whether `key` has an entry.
bool uq_v1_parameters_entry_exists(const uq_parameters* parameters, const char* key, uq_error** error);

/// @name Reading an entry
/// @{

/// An absent key is an error, and so is an entry of another kind.
uq_variant* uq_v1_parameters_retrieve(const uq_parameters* parameters, const char* key, uq_error** error);
uq_flexible_type* uq_v1_parameters_retrieve_flexible_type(const uq_parameters* parameters, const char* key,
                                                          uq_error** error);
uq_colra* uq_v1_parameters_retrieve_colra(const uq_parameters* parameters, const char* key, uq_error** error);
uq_tabra* uq_v1_parameters_retrieve_tabra(const uq_parameters* parameters, const char* key, uq_error** error);
/// @}

/// @name The kind of a result
/// @{

/// These cannot fail: whatever is no result is of no kind. An integer is a value too.
bool uq_v1_variant_is_flexible_type(const uq_variant* variant);
bool uq_v1_variant_is_int64(const uq_variant* variant);
bool uq_v1_variant_is_colra(const uq_variant* variant);
bool uq_v1_variant_is_tabra(const uq_variant* variant);
bool uq_v1_variant_is_parameters(const uq_variant* variant);
/// @}

/// @name Reading a result
/// @{

/// A result of another kind is an error.
uq_flexible_type* uq_v1_variant_flexible_type(const uq_variant* variant, uq_error** error);
int64_t uq_v1_variant_int64(const uq_variant* variant, uq_error** error);
uq_colra* uq_v1_variant_colra(const uq_variant* variant, uq_error** error);
uq_tabra* uq_v1_variant_tabra(const uq_variant* variant, uq_error** error);
uq_parameters* uq_v1_variant_parameters(const uq_variant* variant, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
