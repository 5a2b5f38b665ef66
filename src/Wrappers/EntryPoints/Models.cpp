#include <UlmoqCore/Models.h>

#include <quenfold/Wrappers/EntryPoints/Models.h>

uq_model* __QNFCreateModel(const char* name, uq_error** error) { return uq_v1_model_new(name, error); }

uq_model* __QNFLoadModel(const char* location, uq_error** error) { return uq_v1_model_load(location, error); }

const char* __QNFModelName(const uq_model* model, uq_error** error) { return uq_v1_model_name(model, error); }

uq_variant* __QNFModelFunction(uq_model* model, const char* method, const uq_parameters* arguments, uq_error** error) {
  return uq_v1_model_call_method(model, method, arguments, error);
}

uq_variant* __QNFFunction(const char* name, const uq_parameters* arguments, uq_error** error) {
  return uq_v1_function_call(name, arguments, error);
}

bool __QNFIsModel(const uq_variant* variant) { return uq_v1_variant_is_model(variant); }

uq_model* __QNFModelFromVariant(const uq_variant* variant, uq_error** error) {
  return uq_v1_variant_model(variant, error);
}
