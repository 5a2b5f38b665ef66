#include <UlmoqCore/Parameters.h>

#include <quenfold/Wrappers/EntryPoints/Parameters.h>

uq_parameters* __QNFCreateParameters() { return uq_v1_parameters_create_empty(nullptr); }

void __QNFAddFeatureValueParameter(uq_parameters* parameters, const char* key, const uq_flexible_type* value,
                                   uq_error** error) {
  uq_v1_parameters_add_flexible_type(parameters, key, value, error);
}

void __QNFAddColumnParameter(uq_parameters* parameters, const char* key, const uq_colra* column, uq_error** error) {
  uq_v1_parameters_add_colra(parameters, key, column, error);
}

void __QNFAddTableParameter(uq_parameters* parameters, const char* key, const uq_tabra* table, uq_error** error) {
  uq_v1_parameters_add_tabra(parameters, key, table, error);
}

void __QNFAddParameterParameter(uq_parameters* parameters, const char* key, const uq_parameters* nested,
                                uq_error** error) {
  uq_v1_parameters_add_parameters(parameters, key, nested, error);
}

bool __QNFParametersContains(const uq_parameters* parameters, const char* key, uq_error** error) {
  return uq_v1_parameters_entry_exists(parameters, key, error);
}

uq_variant* __QNFVariantForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error) {
  return uq_v1_parameters_retrieve(parameters, key, error);
}

uq_flexible_type* __QNFFeatureValueForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error) {
  return uq_v1_parameters_retrieve_flexible_type(parameters, key, error);
}

uq_colra* __QNFColumnForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error) {
  return uq_v1_parameters_retrieve_colra(parameters, key, error);
}

uq_tabra* __QNFTableForParameterKey(const uq_parameters* parameters, const char* key, uq_error** error) {
  return uq_v1_parameters_retrieve_tabra(parameters, key, error);
}

bool __QNFIsFeatureValue(const uq_variant* variant) { return uq_v1_variant_is_flexible_type(variant); }

bool __QNFIsInt64(const uq_variant* variant) { return uq_v1_variant_is_int64(variant); }

bool __QNFIsColumn(const uq_variant* variant) { return uq_v1_variant_is_colra(variant); }

bool __QNFIsFrame(const uq_variant* variant) { return uq_v1_variant_is_tabra(variant); }

bool __QNFIsParameters(const uq_variant* variant) { return uq_v1_variant_is_parameters(variant); }

uq_flexible_type* __QNFFeatureValueFromVariant(const uq_variant* variant, uq_error** error) {
  return uq_v1_variant_flexible_type(variant, error);
}

int64_t __QNFInt64FromVariant(const uq_variant* variant, uq_error** error) {
  return uq_v1_variant_int64(variant, error);
}

uq_colra* __QNFColumnFromVariant(const uq_variant* variant, uq_error** error) {
  return uq_v1_variant_colra(variant, error);
}

uq_tabra* __QNFTableFromVariant(const uq_variant* variant, uq_error** error) {
  return uq_v1_variant_tabra(variant, error);
}

uq_parameters* __QNFParametersFromVariant(const uq_variant* variant, uq_error** error) {
  return uq_v1_variant_parameters(variant, error);
}
