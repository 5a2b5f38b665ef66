/*
 * Builds up the list of aggregations that `uq_v1_tabra_group_by` later reads. A caller creates an
 * empty list, appends entries through the add functions, and passes the aggregator on. The
 * arguments of an entry are converted before `push_back` changes the list, so a null text or
 * another error leaves the earlier entries as they were.
 */
#include <UlmoqCore/Aggregators.h>

#include "Interface/AggregatorHandle.hpp"
#include "Interface/ValueHandles.hpp"

using namespace quenfold::ulmoq;

uq_groupby_aggregator* uq_v1_groupby_aggregator_create(uq_error** error) {
  return guarded(error, [&] { return handOut(std::vector<Aggregation>()); });
}

void uq_v1_groupby_aggregator_add_simple_aggregator(uq_groupby_aggregator* aggregator, const char* operation,
                                                    const char* output, const char* source, uq_error** error) {
  guarded(error, [&] {
    valueOf(aggregator).push_back(Aggregation::simple(textOf(operation), textOf(output), textOf(source)));
  });
}

void uq_v1_groupby_aggregator_add_concat_two_columns(uq_groupby_aggregator* aggregator, const char* output,
                                                     const char* keys, const char* values, uq_error** error) {
  guarded(error, [&] {
    valueOf(aggregator).push_back(Aggregation::dictionary(textOf(output), textOf(keys), textOf(values)));
  });
}

// `compared` goes before `reported`, here as in the call below. The argmin function differs only
// in passing `Extreme::least`.
void uq_v1_groupby_aggregator_add_argmax(uq_groupby_aggregator* aggregator, const char* output, const char* compared,
                                         const char* reported, uq_error** error) {
  guarded(error, [&] {
    valueOf(aggregator)
        .push_back(Aggregation::atExtreme(Extreme::greatest, textOf(output), textOf(compared), textOf(reported)));
  });
}

void uq_v1_groupby_aggregator_add_argmin(uq_groupby_aggregator* aggregator, const char* output, const char* compared,
                                         const char* reported, uq_error** error) {
  guarded(error, [&] {
    valueOf(aggregator)
        .push_back(Aggregation::atExtreme(Extreme::least, textOf(output), textOf(compared), textOf(reported)));
  });
}

void uq_v1_groupby_aggregator_add_quantile(uq_groupby_aggregator* aggregator, const char* output, const char* source,
                                           double quantile, uq_error** error) {
  guarded(error,
          [&] { valueOf(aggregator).push_back(Aggregation::quantile(textOf(output), textOf(source), quantile)); });
}

// The whole list becomes one aggregation with one output, whereas repeated calls for a single
// quantile append one aggregation each.
void uq_v1_groupby_aggregator_add_quantiles(uq_groupby_aggregator* aggregator, const char* output, const char* source,
                                            const uq_flex_list* quantiles, uq_error** error) {
  guarded(error, [&] {
    // The numbers are gathered in list order before the aggregator is touched, so an error on the
    // way adds nothing.
    std::vector<double> numbers;
    for (const Value& quantile : valueOf(quantiles)) numbers.push_back(quantile.number());
    valueOf(aggregator).push_back(Aggregation::quantiles(textOf(output), textOf(source), std::move(numbers)));
  });
}
