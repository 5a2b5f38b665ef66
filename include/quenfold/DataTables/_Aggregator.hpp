#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quenfold {

/// One thing to compute from a column for each group of rows. Known as `VxDataTable::Aggregator::Operations`.
///
/// The new column is named by the source column followed by the name given below: the `mean` of "price" is
/// "priceMean". Missing cells are skipped.
class _AggregatorOperation {
 public:
  /// The cases, one for each factory.
  enum class Kind {
    dictionaryMerge,
    argmin,
    argmax,
    min,
    max,
    sum,
    mean,
    stdev,
    count,
    distinctCount,
    variance,
    sequenceMerge,
    randomlySelectOne
  };

  /// "DictionaryMerge": a dictionary from the cells to those of `valueColumn`.
  [[nodiscard]] static _AggregatorOperation dictionaryMerge(std::string valueColumn) {
    return {Kind::dictionaryMerge, std::move(valueColumn)};
  }
  /// "Argmin": the cell of `outputColumn` in the first row that has the smallest cell.
  [[nodiscard]] static _AggregatorOperation argmin(std::string outputColumn) {
    return {Kind::argmin, std::move(outputColumn)};
  }
  /// "Argmax": the cell of `outputColumn` in the first row that has the largest cell.
  [[nodiscard]] static _AggregatorOperation argmax(std::string outputColumn) {
    return {Kind::argmax, std::move(outputColumn)};
  }
  /// "Min": the smallest cell.
  [[nodiscard]] static _AggregatorOperation min() { return {Kind::min}; }
  /// "Max": the largest cell.
  [[nodiscard]] static _AggregatorOperation max() { return {Kind::max}; }
  /// "Sum": the sum of the cells.
  [[nodiscard]] static _AggregatorOperation sum() { return {Kind::sum}; }
  /// "Mean": their mean.
  [[nodiscard]] static _AggregatorOperation mean() { return {Kind::mean}; }
  /// "Stdev": their standard deviation.
  [[nodiscard]] static _AggregatorOperation stdev() { return {Kind::stdev}; }
  /// The number of rows, whatever the source column. The new column is named just "Count".
  [[nodiscard]] static _AggregatorOperation count() { return {Kind::count}; }
  /// "DistinctCount": the number of different cells.
  [[nodiscard]] static _AggregatorOperation distinctCount() { return {Kind::distinctCount}; }
  /// "Variance": the variance of the cells.
  [[nodiscard]] static _AggregatorOperation variance() { return {Kind::variance}; }
  /// "SequenceMerge": a sequence of the cells, in row order.
  [[nodiscard]] static _AggregatorOperation sequenceMerge() { return {Kind::sequenceMerge}; }
  /// "SelectOne": a cell drawn at random, but the same one each time for the same table.
  [[nodiscard]] static _AggregatorOperation randomlySelectOne() { return {Kind::randomlySelectOne}; }

  /// Which factory made this operation.
  [[nodiscard]] Kind kind() const { return kind_; }
  /// The column that the factory was given; empty for those that take none.
  [[nodiscard]] const std::string& otherColumn() const { return otherColumn_; }

 private:
  _AggregatorOperation(Kind kind, std::string otherColumn = {}) : kind_(kind), otherColumn_(std::move(otherColumn)) {}

  Kind kind_;
  std::string otherColumn_;
};

/// What `VxDataTable::group` computes from one column. Known as `VxDataTable::Aggregator`.
struct _Aggregator {
  using Operations = _AggregatorOperation;  ///< What can be computed.

  std::vector<Operations> operations;  ///< Each makes one column, in this order.
  std::string columnName;              ///< The source column.
};

}  // namespace quenfold
