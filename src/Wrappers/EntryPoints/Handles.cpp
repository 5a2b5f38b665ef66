#include <UlmoqCore/Types.h>

#include <quenfold/Wrappers/EntryPoints/Handles.h>

const char* __QNFErrorMessage(const uq_error* error) { return uq_v1_error_message(error); }

void __QNFDestroyError(void* handle) { uq_v1_release(handle); }

void __QNFDestroyFeatureValue(void* handle) { uq_v1_release(handle); }

void __QNFDestroySequence(void* handle) { uq_v1_release(handle); }

void __QNFDestroyFVTypeSequence(void* handle) { uq_v1_release(handle); }

void __QNFDestroyDictionary(void* handle) { uq_v1_release(handle); }

void __QNFDestroyMultiArray(void* handle) { uq_v1_release(handle); }

void __QNFDestroyColumn(void* handle) { uq_v1_release(handle); }

void __QNFDestroyTable(void* handle) { uq_v1_release(handle); }

void __QNFDestroyVariant(void* handle) { uq_v1_release(handle); }

void __QNFDestroyParameters(void* handle) { uq_v1_release(handle); }

void __QNFDestroyModel(void* handle) { uq_v1_release(handle); }

void __QNFDestroyAggregator(void* handle) { uq_v1_release(handle); }
