/*
 * Turns columns and tables into charts that may be drawn step by step. A chart of one or two
 * columns holds at most one core plot, and without a plot it answers harmlessly: no image, nothing
 * to advance, already finished. The chart of a table owns one such chart for each column, advances
 * them together and stacks their images into one picture.
 */
#include <algorithm>

#include <Pixmora/Context.hpp>

#include <quenfold/DataTables/Visualizations.hpp>

#include "Wrappers/ChartBitmap.hpp"

namespace quenfold {

_PlotVisualization::_PlotVisualization(const _ResultType<QNFPlot>& plot) {
  // A failed plot is dropped here and leaves `plot_` empty, which is why every other method tests
  // it before use.
  if (plot.ifValid()) plot_ = plot.get();
}

std::optional<PXImage> _PlotVisualization::pxImage() const { return plot_ ? plot_->toImage() : std::nullopt; }

void _PlotVisualization::nextIteration() {
  if (plot_) plot_->nextIteration();
}

// Having no plot counts as finished, otherwise a loop that advances the chart until it is done
// would never end.
bool _PlotVisualization::hasFinishedStreaming() const { return !plot_ || plot_->finishedStreaming(); }

Vx1DVisualization::Vx1DVisualization(const VxUntypedColumn& column)
    : _PlotVisualization(unaryDo(column._result, [](const _UntypedColumn& cells) { return cells._impl().plot(); })) {}

Vx2DVisualization::Vx2DVisualization(const VxUntypedColumn& x, const VxUntypedColumn& y)
    : _PlotVisualization(binaryDo(x._result, y._result, [](const _UntypedColumn& xs, const _UntypedColumn& ys) {
        return xs._impl().plotXAgainst(ys._impl());
      })) {}

VxDataTableVisualization::VxDataTableVisualization(const VxDataTable& table) {
  for (const std::string& name : table.columnNames()) charts_.emplace_back(table[name]);
}

// One entry for each column in table order, empty where a chart has no image, so positions still
// match the columns.
std::vector<std::optional<PXImage>> VxDataTableVisualization::images() const {
  std::vector<std::optional<PXImage>> images;
  for (const Vx1DVisualization& chart : charts_) images.push_back(chart.pxImage());
  return images;
}

std::optional<PXImage> VxDataTableVisualization::pxImage() const {
  std::vector<std::optional<PXImage>> drawn = images();
  // Has to precede the loops, which read each image without a test. A column without an image thus
  // takes no space.
  std::erase(drawn, std::nullopt);
  // The picture is as wide as the widest image and as high as all together: 300 by 100 and 200 by
  // 150 need 300 by 250.
  std::int64_t width = 0, height = 0;
  for (const auto& image : drawn) {
    width = std::max(width, image->width());
    height += image->height();
  }

  const std::unique_ptr<PXContext> context = chartBitmap(width, height);
  if (!context) return std::nullopt;
  // Grows by the height of each image drawn, so that none overlap: with heights 100 and 150 they
  // start at 0 and 100.
  double bottom = 0;
  for (const auto& image : drawn) {
    const PXSize size{static_cast<double>(image->width()), static_cast<double>(image->height())};
    context->drawImage({{0, bottom}, size}, *image);
    bottom += size.height;
  }
  return PXBitmapContextCreateImage(*context);
}

void VxDataTableVisualization::nextIteration() {
  for (Vx1DVisualization& chart : charts_) chart.nextIteration();
}

bool VxDataTableVisualization::hasFinishedStreaming() const {
  // True for a table without columns, since no chart is left to wait for.
  return std::ranges::all_of(charts_, &Vx1DVisualization::hasFinishedStreaming);
}

std::unique_ptr<VxStreamingVisualizable> show(const VxUntypedColumn& column) {
  return std::make_unique<Vx1DVisualization>(column);
}

std::unique_ptr<VxStreamingVisualizable> show(const VxUntypedColumn& x, const VxUntypedColumn& y) {
  return std::make_unique<Vx2DVisualization>(x, y);
}

std::unique_ptr<VxStreamingVisualizable> show(const VxDataTable& table) {
  return std::make_unique<VxDataTableVisualization>(table);
}

// The namespace is needed: inside the class, plain `show` would find this member, which takes no
// argument.
std::unique_ptr<VxStreamingVisualizable> VxUntypedColumn::show() const { return quenfold::show(*this); }

std::unique_ptr<VxStreamingVisualizable> VxDataTable::show() const { return quenfold::show(*this); }

}  // namespace quenfold
