#pragma once

/// @file
/// The flat entry points are the only code of the library that calls the core. Each forwards to one of its functions,
/// under the rules of UlmoqCore/Types.h; those that take an error slot are called through `handling`.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The core's code for the type of a value.
typedef uq_ft_type __QNFFeatureValueType;

/// @name Errors
/// @{

/// The message lives as long as the error. What it quotes stands between the marks of UlmoqCore/Types.h.
const char* __QNFErrorMessage(const uq_error* error);
/// @}

/// @name Releases
/// @{

/// Each is named for one kind of handle, but releases a handle of any kind.
void __QNFDestroyError(void* handle);
void __QNFDestroyFeatureValue(void* handle);
void __QNFDestroySequence(void* handle);
void __QNFDestroyFVTypeSequence(void* handle);
void __QNFDestroyDictionary(void* handle);
void __QNFDestroyMultiArray(void* handle);
void __QNFDestroyColumn(void* handle);
void __QNFDestroyTable(void* handle);
void __QNFDestroyVariant(void* handle);
void __QNFDestroyParameters(void* handle);
void __QNFDestroyModel(void* handle);
void __QNFDestroyAggregator(void* handle);
/// @}

#ifdef __cplusplus
}
#endif
