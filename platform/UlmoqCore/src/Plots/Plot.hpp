#pragma once

#include <cstddef>
#include <vector>

#include "Plots/Frame.hpp"
#include "Tables/Column.hpp"

namespace quenfold::ulmoq::plots {

/// The chart that suits one or two columns. It takes in their rows in steps, so that a first picture comes quickly.
class Plot {
 public:
  static constexpr std::size_t defaultRowsPerStep = 5'000'000;

  /// Takes in the first rows. Throws `Error` unless the columns hold numbers or texts and are of one length.
  Plot(std::vector<Column> columns, Labels labels, std::size_t rowsPerStep = defaultRowsPerStep);

  /// Takes in more rows, if there are any.
  void advance();
  [[nodiscard]] bool isFinished() const { return rowsTaken_ == columns_.front().size(); }

  /// Draws the rows that have been taken in, but for those with a missing or infinite cell.
  void draw(PXContext& context) const;

 private:
  [[nodiscard]] std::string note(std::size_t rowsShown) const;

  std::vector<Column> columns_;
  Labels labels_;
  std::size_t rowsPerStep_;
  std::size_t rowsTaken_ = 0;
};

}  // namespace quenfold::ulmoq::plots
