#pragma once

/// @file
/// Values, and the lists, dictionaries and arrays that they can hold. Types.h gives the rules of every call.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// @name Making a value
/// @{

/// A value takes a snapshot of its container. Containers can be nested 100 deep; ill-formed UTF-8 is repaired.
uq_flexible_type* uq_v1_ft_create_empty(uq_error** error);
uq_flexible_type* uq_v1_ft_create_from_int64(int64_t integer, uq_error** error);
uq_flexible_type* uq_v1_ft_create_from_double(double real, uq_error** error);
uq_flexible_type* uq_v1_ft_create_from_cstring(const char* text, uq_error** error);
uq_flexible_type* uq_v1_ft_create_from_flex_list(const uq_flex_list* list, uq_error** error);
uq_flexible_type* uq_v1_ft_create_from_flex_dict(const uq_flex_dict* dictionary, uq_error** error);
uq_flexible_type* uq_v1_ft_create_from_ndarray(const uq_ndarray* array, uq_error** error);
uq_flexible_type* uq_v1_ft_create_copy(const uq_flexible_type* value, uq_error** error);
/// @}

/// @name The type of a value
/// @{

/// These cannot fail: whatever is no value counts as undefined.
uq_ft_type uq_v1_ft_type(const uq_flexible_type* value);
bool uq_v1_ft_is_int64(const uq_flexible_type* value);
bool uq_v1_ft_is_double(const uq_flexible_type* value);
bool uq_v1_ft_is_string(const uq_flexible_type* value);
bool uq_v1_ft_is_list(const uq_flexible_type* value);
bool uq_v1_ft_is_undefined(const uq_flexible_type* value);
bool uq_v1_ft_is_ndarray(const uq_flexible_type* value);
/// @}

/// @name Reading a value
/// @{

/// A value of another type is an error, except that an integer can be read as a double.
int64_t uq_v1_ft_int64(const uq_flexible_type* value, uq_error** error);
double uq_v1_ft_double(const uq_flexible_type* value, uq_error** error);
const char* uq_v1_ft_string_data(const uq_flexible_type* value, uq_error** error);
uq_flex_list* uq_v1_ft_flex_list(const uq_flexible_type* value, uq_error** error);
uq_flex_dict* uq_v1_ft_flex_dict(const uq_flexible_type* value, uq_error** error);
uq_ndarray* uq_v1_ft_ndarray(const uq_flexible_type* value, uq_error** error);
/// @}

/// An empty list.
uq_flex_list* uq_v1_flex_list_create(uq_error** error);
/// Appends a value and returns its position.
uint64_t uq_v1_flex_list_add_element(uq_flex_list* list, const uq_flexible_type* value, uq_error** error);
/// The value at `index`.
uq_flexible_type* uq_v1_flex_list_extract_element(const uq_flex_list* list, uint64_t index, uq_error** error);
/// The number of values; zero for whatever is no list.
uint64_t uq_v1_flex_list_size(const uq_flex_list* list);

/// An empty list of types.
uq_flex_enum_list* uq_v1_flex_enum_list_create(uq_error** error);
/// Appends a type and returns its position.
uint64_t uq_v1_flex_enum_list_add_element(uq_flex_enum_list* types, uq_ft_type type, uq_error** error);

/// An empty dictionary. Its entries keep the order in which their keys first came.
uq_flex_dict* uq_v1_flex_dict_create(uq_error** error);
/// Adds an entry, or replaces the value of an equal key, and returns the entry's position.
uint64_t uq_v1_flex_dict_add_element(uq_flex_dict* dictionary, const uq_flexible_type* key,
                                     const uq_flexible_type* value, uq_error** error);
/// Overwrites `key` and `value` with those of the entry at `index`.
void uq_v1_flex_dict_extract_entry(const uq_flex_dict* dictionary, uint64_t index, uq_flexible_type* key,
                                   uq_flexible_type* value, uq_error** error);
/// The number of entries; zero for whatever is no dictionary.
uint64_t uq_v1_flex_dict_size(const uq_flex_dict* dictionary);

/// A packed, row-major copy of the elements that `strides`, counted in elements from `data`, lead to.
uq_ndarray* uq_v1_ndarray_create_from_data(uint64_t dimensions, const uint64_t* shape, const int64_t* strides,
                                           const double* data, uq_error** error);

/// @name Reading an array
/// @{

/// On success the pointers are never null, even where there is nothing to read.
uint64_t uq_v1_ndarray_num_dimensions(const uq_ndarray* array, uq_error** error);
const uint64_t* uq_v1_ndarray_shape(const uq_ndarray* array, uq_error** error);
const int64_t* uq_v1_ndarray_strides(const uq_ndarray* array, uq_error** error);
const double* uq_v1_ndarray_data(const uq_ndarray* array, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
