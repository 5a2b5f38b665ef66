#pragma once

/// @file
/// Entry points for models and toolkit functions.

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// An untrained model of the named kind.
uq_model* __QNFCreateModel(const char* name, uq_error** error);
/// The model in the file at a path or file URL.
uq_model* __QNFLoadModel(const char* location, uq_error** error);
/// The name of the model's kind, which lives as long as the model.
const char* __QNFModelName(const uq_model* model, uq_error** error);
/// Runs a method of a model to its end.
uq_variant* __QNFModelFunction(uq_model* model, const char* method, const uq_parameters* arguments, uq_error** error);
/// Runs a toolkit function to its end.
uq_variant* __QNFFunction(const char* name, const uq_parameters* arguments, uq_error** error);

/// Whether a result is a model.
bool __QNFIsModel(const uq_variant* variant);
/// The model in a result.
uq_model* __QNFModelFromVariant(const uq_variant* variant, uq_error** error);

#ifdef __cplusplus
}
#endif
