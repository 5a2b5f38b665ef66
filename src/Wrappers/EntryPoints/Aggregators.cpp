#include <UlmoqCore/Aggregators.h>

#include <quenfold/Wrappers/EntryPoints/Aggregators.h>

uq_groupby_aggregator* __QNFCreateAggregator() { return uq_v1_groupby_aggregator_create(nullptr); }

void __QNFAddAggregatorOperation(uq_groupby_aggregator* aggregator, const char* operation, const char* to,
                                 const char* from, uq_error** error) {
  uq_v1_groupby_aggregator_add_simple_aggregator(aggregator, operation, to, from, error);
}

void __QNFAddAggregatorQuantile(uq_groupby_aggregator* aggregator, const char* to, const char* from, double quantile,
                                uq_error** error) {
  uq_v1_groupby_aggregator_add_quantile(aggregator, to, from, quantile, error);
}

void __QNFAddAggregatorQuantiles(uq_groupby_aggregator* aggregator, const char* to, const char* from,
                                 const uq_flex_list* quantiles, uq_error** error) {
  uq_v1_groupby_aggregator_add_quantiles(aggregator, to, from, quantiles, error);
}

void __QNFAddAggregatorConcat(uq_groupby_aggregator* aggregator, const char* to, const char* keys, const char* values,
                              uq_error** error) {
  uq_v1_groupby_aggregator_add_concat_two_columns(aggregator, to, keys, values, error);
}

void __QNFAddAggregatorArg(uq_groupby_aggregator* aggregator, bool isMax, const char* to, const char* compared,
                           const char* output, uq_error** error) {
  const auto add = isMax ? uq_v1_groupby_aggregator_add_argmax : uq_v1_groupby_aggregator_add_argmin;
  add(aggregator, to, compared, output, error);
}
