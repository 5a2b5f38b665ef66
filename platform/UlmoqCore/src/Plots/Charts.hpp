#pragma once

#include "Plots/Frame.hpp"
#include "Tables/Column.hpp"

/// The charts. Each covers the whole context, and takes columns of one length without missing or infinite cells.
namespace quenfold::ulmoq::plots {

void drawHistogram(PXContext& context, const Labels& labels, const Column& numbers);

/// One bar for each of the most frequent texts.
void drawBars(PXContext& context, const Labels& labels, const Column& texts);

void drawScatter(PXContext& context, const Labels& labels, const Column& x, const Column& y);

/// How many rows fall into each cell of a grid. Either column can hold numbers or texts.
void drawHeatMap(PXContext& context, const Labels& labels, const Column& x, const Column& y);

/// The quartiles, whiskers and outliers of the numbers in one column, for each of the most frequent texts in the other.
void drawBoxes(PXContext& context, const Labels& labels, const Column& x, const Column& y);

}  // namespace quenfold::ulmoq::plots
