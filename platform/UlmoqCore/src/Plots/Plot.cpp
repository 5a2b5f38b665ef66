/*
 * Chooses and draws the chart for a plot's columns. The constructor checks the columns and takes
 * in the first step of rows; each `advance` extends that prefix, and `draw` starts again from all
 * rows taken so far. It leaves out unusable rows, so the charts can rely on finite, present cells.
 */
#include "Plots/Plot.hpp"

#include <algorithm>
#include <cmath>

#include "Plots/Charts.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq::plots {
namespace {

/// More points than this would hide each other, and are drawn as a heat map.
constexpr std::size_t mostScatteredPoints = 5000;

bool canBeShown(const Column& column, std::size_t row) {
  return !column.isMissing(row) && (column.type() != Type::real || std::isfinite(column.reals()[row]));
}

}  // namespace

Plot::Plot(std::vector<Column> columns, Labels labels, std::size_t rowsPerStep)
    : columns_(std::move(columns)), labels_(std::move(labels)), rowsPerStep_(rowsPerStep) {
  // The checks are made here once, so that `draw` can rely on them. There has to be at least one
  // column, since `front()` is used throughout.
  for (const Column& column : columns_) {
    if (!column.isNumeric() && column.type() != Type::text)
      throw Error("A column of type {} cannot be plotted: only Int, Double and String can.", nameOf(column.type()));
    if (column.size() != columns_.front().size())
      throw Error("Columns of {} and of {} rows cannot be plotted against each other.", columns_.front().size(),
                  column.size());
  }
  advance();
}

void Plot::advance() { rowsTaken_ = std::min(rowsTaken_ + rowsPerStep_, columns_.front().size()); }

void Plot::draw(PXContext& context) const {
  // With a single column, `front()` and `back()` are the same one. With two, a row is dropped if
  // either cell is unusable, which keeps x and y aligned.
  const Rows rows = rowsWhere(rowsTaken_, [&](std::size_t row) {
    return canBeShown(columns_.front(), row) && canBeShown(columns_.back(), row);
  });
  // The generated note is used only if the caller gave none.
  const Labels labels = labels_.orElse({.note = note(rows.size())});
  const Column x = columns_.front().take(rows);
  if (columns_.size() == 1) return (x.isNumeric() ? drawHistogram : drawBars)(context, labels, x);

  const Column y = columns_.back().take(rows);
  // One column of numbers and one of texts make boxes. Two of numbers make a scatter plot for up
  // to 5,000 rows that can be shown; more rows, or two columns of texts, make a heat map.
  if (x.isNumeric() != y.isNumeric()) return drawBoxes(context, labels, x, y);
  (x.isNumeric() && rows.size() <= mostScatteredPoints ? drawScatter : drawHeatMap)(context, labels, x, y);
}

std::string Plot::note(std::size_t rowsShown) const {
  const std::size_t total = columns_.front().size();
  std::string note = countText(total) + (total == 1 ? " row" : " rows");
  if (!isFinished()) note = fmt::format("The first {} of {}", countText(rowsTaken_), note);
  // Counts within the rows taken in so far, as in "The first 5,000,000 of 12,000,000 rows; 3
  // missing or not finite".
  if (rowsShown < rowsTaken_) note += fmt::format("; {} missing or not finite", countText(rowsTaken_ - rowsShown));
  return note;
}

}  // namespace quenfold::ulmoq::plots
