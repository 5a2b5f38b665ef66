#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Plots/Axis.hpp"
#include "Tables/Column.hpp"

/// The cells of one column, none of them missing or infinite, in the forms that charts are drawn from.
namespace quenfold::ulmoq::plots {

struct Numbers {
  explicit Numbers(const Column& column);

  [[nodiscard]] Axis axis() const { return Axis::around(low, high, isWhole); }
  [[nodiscard]] Bins bins(std::size_t most) const { return Bins::covering(low, high, most, isWhole); }

  RawVector<double> values;
  double low = 0;
  double high = 0;
  bool isWhole = true;
};

/// Texts by falling frequency. If there are more than `most`, the last category stands for all the rarer ones.
struct Categories {
  Categories(const Column& column, std::size_t most);

  std::vector<std::string> names;
  std::vector<std::size_t> counts;
  /// For each row, the position of its category.
  Rows ofRow;
};

}  // namespace quenfold::ulmoq::plots
