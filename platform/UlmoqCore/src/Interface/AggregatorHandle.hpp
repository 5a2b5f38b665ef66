/*
 * Defines the handle that keeps a growing list of aggregations between C calls; `handOut`
 * allocates one around a list, and `uq_v1_release` deletes it.
 */
#pragma once

#include <vector>

#include "Interface/Handle.hpp"
#include "Tables/Aggregation.hpp"

struct uq_groupby_aggregator : quenfold::ulmoq::Owner<std::vector<quenfold::ulmoq::Aggregation>> {
  using Owner::Owner;
  static constexpr std::string_view noun = "an aggregator";
};

namespace quenfold::ulmoq {

inline uq_groupby_aggregator* handOut(std::vector<Aggregation> aggregations) {
  return new uq_groupby_aggregator(std::move(aggregations));
}

}  // namespace quenfold::ulmoq
