#pragma once

/// @file
/// Models and toolkit functions, which are called by name. Types.h gives the rules of every call.
///
/// Every model has these methods:
///
/// | Method | Arguments | Result |
/// | --- | --- | --- |
/// | "get_version" | | The newest revision of the kind's algorithms |
/// | "init_options" | "_opts" | |
/// | "train" | The kind's own. An option that it does not know is an error. | |
/// | "list_fields", "get_value" | "field" | The names of the fields; one field |
/// | "export_to_inferra" | "filename", which may be empty | A copy of the model, saved there if a file is named |
/// | "add_metadata" | "context_metadata" | |
/// | "save" | "path" | |
///
/// A trained model also has "predict", "evaluate" or the methods of its kind, which several threads can call at once.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// An untrained model of the named kind.
uq_model* uq_v1_model_new(const char* name, uq_error** error);
/// The model in the file at a path or file URL. It predicts and can be saved again, but cannot be evaluated.
uq_model* uq_v1_model_load(const char* location, uq_error** error);
/// The name of the model's kind.
const char* uq_v1_model_name(const uq_model* model, uq_error** error);
/// Runs a method to its end. A training that fails leaves the model as it was.
uq_variant* uq_v1_model_call_method(uq_model* model, const char* method, const uq_parameters* arguments,
                                    uq_error** error);

/// Runs a toolkit function to its end.
uq_variant* uq_v1_function_call(const char* name, const uq_parameters* arguments, uq_error** error);

/// Whether a result is a model. Cannot fail.
bool uq_v1_variant_is_model(const uq_variant* variant);
/// The model in a result: the same model, not a copy.
uq_model* uq_v1_variant_model(const uq_variant* variant, uq_error** error);

#ifdef __cplusplus
}
#endif
