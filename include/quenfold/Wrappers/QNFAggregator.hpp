#pragma once

#include <string>

#include <quenfold/Wrappers/QNFFeatureValue.hpp>

namespace quenfold {

/// What the core is to compute for each group of a table's rows. Each request makes the column `toColumnName`.
/// Names are judged by the core, at the request or at the grouping; a refused request leaves the earlier ones.
class QNFAggregator : public _CoreObject<uq_groupby_aggregator, __QNFDestroyAggregator> {
 public:
  using _CoreObject::_CoreObject;

  /// An aggregator without requests.
  QNFAggregator();

  /// Asks for a simple aggregation by the core's key for it, such as "sum".
  void addOperation(const std::string& operation, const std::string& toColumnName, const std::string& fromColumnName);
  /// Asks for a dictionary from the cells of one column to those of another.
  void addConcatToColumnName(const std::string& toColumnName, const std::string& keyColumnName,
                             const std::string& valueColumnName);
  /// Asks for the cell of `outputColumnName` in the row where `aggColumnName` is largest, or smallest.
  void add(bool isMax, const std::string& toColumnName, const std::string& aggColumnName,
           const std::string& outputColumnName);
  /// Asks for one quantile.
  void add(double quantile, const std::string& toColumnName, const std::string& fromColumnName);
  /// Asks for a list of quantiles.
  void add(const QNFSequence& quantiles, const std::string& toColumnName, const std::string& fromColumnName);
};

}  // namespace quenfold
