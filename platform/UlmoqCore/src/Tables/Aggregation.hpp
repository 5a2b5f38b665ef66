#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tables/Statistics.hpp"
#include "Tables/Table.hpp"

/// Tables with one row for each group. Aggregators.h gives the rules; what breaks them throws `Error`.
namespace quenfold::ulmoq {

/// One column to compute, with a cell for each group.
struct Aggregation {
  std::string output;
  std::function<Column(const Table&, const Grouping&)> compute;

  [[nodiscard]] static Aggregation simple(std::string_view operation, std::string output, std::string source);
  [[nodiscard]] static Aggregation dictionary(std::string output, std::string keys, std::string values);
  [[nodiscard]] static Aggregation atExtreme(Extreme extreme, std::string output, std::string compared,
                                             std::string reported);
  [[nodiscard]] static Aggregation quantile(std::string output, std::string source, double quantile);
  [[nodiscard]] static Aggregation quantiles(std::string output, std::string source, std::vector<double> quantiles);
};

/// The distinct combinations of `keys` in order of first appearance, followed by the aggregations.
[[nodiscard]] Table grouped(const Table& table, std::span<const std::string> keys,
                            std::span<const Aggregation> aggregations);

}  // namespace quenfold::ulmoq
