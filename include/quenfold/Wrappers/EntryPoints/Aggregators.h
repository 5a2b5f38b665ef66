#pragma once

/// @file
/// Entry points for saying what a grouping is to compute.

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// An aggregator without requests. Null only when memory has run out.
uq_groupby_aggregator* __QNFCreateAggregator(void);

/// @name Requests
/// @{

/// Each makes one column of the grouped table, named `to`.
void __QNFAddAggregatorOperation(uq_groupby_aggregator* aggregator, const char* operation, const char* to,
                                 const char* from, uq_error** error);
void __QNFAddAggregatorQuantile(uq_groupby_aggregator* aggregator, const char* to, const char* from, double quantile,
                                uq_error** error);
void __QNFAddAggregatorQuantiles(uq_groupby_aggregator* aggregator, const char* to, const char* from,
                                 const uq_flex_list* quantiles, uq_error** error);
void __QNFAddAggregatorConcat(uq_groupby_aggregator* aggregator, const char* to, const char* keys, const char* values,
                              uq_error** error);
void __QNFAddAggregatorArg(uq_groupby_aggregator* aggregator, bool isMax, const char* to, const char* compared,
                           const char* output, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
