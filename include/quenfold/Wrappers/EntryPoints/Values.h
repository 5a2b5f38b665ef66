#pragma once

/// @file
/// Entry points for values, lists, dictionaries and arrays.

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// @name Empty objects
/// @{

/// These take no error slot. They return null only when memory has run out.
uq_flexible_type* __QNFCreateFeatureValue(void);
uq_flex_list* __QNFCreateSequence(void);
uq_flex_enum_list* __QNFCreateFVTypeSequence(void);
uq_flex_dict* __QNFCreateDictionary(void);
/// @}

/// @name Making a value
/// @{

/// The value takes a snapshot of its argument.
uq_flexible_type* __QNFCreateFeatureValueInt64(int64_t integer, uq_error** error);
uq_flexible_type* __QNFCreateFeatureValueDouble(double real, uq_error** error);
uq_flexible_type* __QNFCreateFeatureValueString(const char* text, uq_error** error);
uq_flexible_type* __QNFCreateFeatureValueSequence(const uq_flex_list* list, uq_error** error);
uq_flexible_type* __QNFCreateFeatureValueDictionary(const uq_flex_dict* dictionary, uq_error** error);
uq_flexible_type* __QNFCreateFeatureValueMultiArray(const uq_ndarray* array, uq_error** error);
uq_flexible_type* __QNFCopyFeatureValue(const uq_flexible_type* value, uq_error** error);
/// @}

/// @name The type of a value
/// @{

/// The tests answer exactly 1 or 0.
__QNFFeatureValueType __QNFTypeFromFeatureValue(const uq_flexible_type* value);
int32_t __QNFIsIntFeatureValue(const uq_flexible_type* value);
int32_t __QNFIsDoubleFeatureValue(const uq_flexible_type* value);
int32_t __QNFIsStringFeatureValue(const uq_flexible_type* value);
int32_t __QNFIsSequenceFeatureValue(const uq_flexible_type* value);
int32_t __QNFIsUndefinedFeatureValue(const uq_flexible_type* value);
int32_t __QNFIsMultiArrayValue(const uq_flexible_type* value);
/// @}

/// @name Reading a value
/// @{

/// A value of another type is an error, except that an integer can be read as a double.
int64_t __QNFInt64Value(const uq_flexible_type* value, uq_error** error);
double __QNFDoubleValue(const uq_flexible_type* value, uq_error** error);
const char* __QNFStringValue(const uq_flexible_type* value, uq_error** error);
uq_flex_list* __QNFSequenceValue(const uq_flexible_type* value, uq_error** error);
uq_flex_dict* __QNFDictionaryValue(const uq_flexible_type* value, uq_error** error);
uq_ndarray* __QNFMultiArrayValue(const uq_flexible_type* value, uq_error** error);
/// @}

/// @name Lists and dictionaries
/// @{

/// Adding returns the position of what was added. `__QNFGetPair` overwrites the two values that it is given.
uint64_t __QNFAppendToSequence(uq_flex_list* list, const uq_flexible_type* value, uq_error** error);
uq_flexible_type* __QNFGetValue(const uq_flex_list* list, uint64_t index, uq_error** error);
uint64_t __QNFSequenceSize(const uq_flex_list* list);
uint64_t __QNFAppendToFVTypeSequence(uq_flex_enum_list* types, __QNFFeatureValueType type, uq_error** error);
uint64_t __QNFAddPair(uq_flex_dict* dictionary, const uq_flexible_type* key, const uq_flexible_type* value,
                      uq_error** error);
void __QNFGetPair(const uq_flex_dict* dictionary, uint64_t index, uq_flexible_type* key, uq_flexible_type* value,
                  uq_error** error);
uint64_t __QNFDictionarySize(const uq_flex_dict* dictionary);
/// @}

/// @name Arrays
/// @{

/// Strides count elements. The pointers that are returned live as long as the array.
uq_ndarray* __QNFCreateMultiArray(uint64_t dimensions, const uint64_t* shape, const int64_t* strides,
                                  const double* data, uq_error** error);
uint64_t __QNFDimensionCount(const uq_ndarray* array, uq_error** error);
const uint64_t* __QNFMultiArrayShape(const uq_ndarray* array, uq_error** error);
const int64_t* __QNFMultiArrayStrides(const uq_ndarray* array, uq_error** error);
const double* __QNFMultiArrayData(const uq_ndarray* array, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
