#include <UlmoqCore/Values.h>

#include <quenfold/Wrappers/EntryPoints/Values.h>

uq_flexible_type* __QNFCreateFeatureValue() { return uq_v1_ft_create_empty(nullptr); }

uq_flex_list* __QNFCreateSequence() { return uq_v1_flex_list_create(nullptr); }

uq_flex_enum_list* __QNFCreateFVTypeSequence() { return uq_v1_flex_enum_list_create(nullptr); }

uq_flex_dict* __QNFCreateDictionary() { return uq_v1_flex_dict_create(nullptr); }

uq_flexible_type* __QNFCreateFeatureValueInt64(int64_t integer, uq_error** error) {
  return uq_v1_ft_create_from_int64(integer, error);
}

uq_flexible_type* __QNFCreateFeatureValueDouble(double real, uq_error** error) {
  return uq_v1_ft_create_from_double(real, error);
}

uq_flexible_type* __QNFCreateFeatureValueString(const char* text, uq_error** error) {
  return uq_v1_ft_create_from_cstring(text, error);
}

uq_flexible_type* __QNFCreateFeatureValueSequence(const uq_flex_list* list, uq_error** error) {
  return uq_v1_ft_create_from_flex_list(list, error);
}

uq_flexible_type* __QNFCreateFeatureValueDictionary(const uq_flex_dict* dictionary, uq_error** error) {
  return uq_v1_ft_create_from_flex_dict(dictionary, error);
}

uq_flexible_type* __QNFCreateFeatureValueMultiArray(const uq_ndarray* array, uq_error** error) {
  return uq_v1_ft_create_from_ndarray(array, error);
}

uq_flexible_type* __QNFCopyFeatureValue(const uq_flexible_type* value, uq_error** error) {
  return uq_v1_ft_create_copy(value, error);
}

__QNFFeatureValueType __QNFTypeFromFeatureValue(const uq_flexible_type* value) { return uq_v1_ft_type(value); }

int32_t __QNFIsIntFeatureValue(const uq_flexible_type* value) { return uq_v1_ft_is_int64(value); }

int32_t __QNFIsDoubleFeatureValue(const uq_flexible_type* value) { return uq_v1_ft_is_double(value); }

int32_t __QNFIsStringFeatureValue(const uq_flexible_type* value) { return uq_v1_ft_is_string(value); }

int32_t __QNFIsSequenceFeatureValue(const uq_flexible_type* value) { return uq_v1_ft_is_list(value); }

int32_t __QNFIsUndefinedFeatureValue(const uq_flexible_type* value) { return uq_v1_ft_is_undefined(value); }

int32_t __QNFIsMultiArrayValue(const uq_flexible_type* value) { return uq_v1_ft_is_ndarray(value); }

int64_t __QNFInt64Value(const uq_flexible_type* value, uq_error** error) { return uq_v1_ft_int64(value, error); }

double __QNFDoubleValue(const uq_flexible_type* value, uq_error** error) { return uq_v1_ft_double(value, error); }

const char* __QNFStringValue(const uq_flexible_type* value, uq_error** error) {
  return uq_v1_ft_string_data(value, error);
}

uq_flex_list* __QNFSequenceValue(const uq_flexible_type* value, uq_error** error) {
  return uq_v1_ft_flex_list(value, error);
}

uq_flex_dict* __QNFDictionaryValue(const uq_flexible_type* value, uq_error** error) {
  return uq_v1_ft_flex_dict(value, error);
}

uq_ndarray* __QNFMultiArrayValue(const uq_flexible_type* value, uq_error** error) {
  return uq_v1_ft_ndarray(value, error);
}

uint64_t __QNFAppendToSequence(uq_flex_list* list, const uq_flexible_type* value, uq_error** error) {
  return uq_v1_flex_list_add_element(list, value, error);
}

uq_flexible_type* __QNFGetValue(const uq_flex_list* list, uint64_t index, uq_error** error) {
  return uq_v1_flex_list_extract_element(list, index, error);
}

uint64_t __QNFSequenceSize(const uq_flex_list* list) { return uq_v1_flex_list_size(list); }

uint64_t __QNFAppendToFVTypeSequence(uq_flex_enum_list* types, __QNFFeatureValueType type, uq_error** error) {
  return uq_v1_flex_enum_list_add_element(types, type, error);
}

uint64_t __QNFAddPair(uq_flex_dict* dictionary, const uq_flexible_type* key, const uq_flexible_type* value,
                      uq_error** error) {
  return uq_v1_flex_dict_add_element(dictionary, key, value, error);
}

void __QNFGetPair(const uq_flex_dict* dictionary, uint64_t index, uq_flexible_type* key, uq_flexible_type* value,
                  uq_error** error) {
  uq_v1_flex_dict_extract_entry(dictionary, index, key, value, error);
}

uint64_t __QNFDictionarySize(const uq_flex_dict* dictionary) { return uq_v1_flex_dict_size(dictionary); }

uq_ndarray* __QNFCreateMultiArray(uint64_t dimensions, const uint64_t* shape, const int64_t* strides,
                                  const double* data, uq_error** error) {
  return uq_v1_ndarray_create_from_data(dimensions, shape, strides, data, error);
}

uint64_t __QNFDimensionCount(const uq_ndarray* array, uq_error** error) {
  return uq_v1_ndarray_num_dimensions(array, error);
}

const uint64_t* __QNFMultiArrayShape(const uq_ndarray* array, uq_error** error) {
  return uq_v1_ndarray_shape(array, error);
}

const int64_t* __QNFMultiArrayStrides(const uq_ndarray* array, uq_error** error) {
  return uq_v1_ndarray_strides(array, error);
}

const double* __QNFMultiArrayData(const uq_ndarray* array, uq_error** error) {
  return uq_v1_ndarray_data(array, error);
}
