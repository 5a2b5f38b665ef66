#include <Pixmora/Context.hpp>

#include <quenfold/Wrappers/EntryPoints/Plots.h>
#include <quenfold/Wrappers/QNFColumn.hpp>
#include <quenfold/Wrappers/QNFPlot.hpp>

#include "Wrappers/Bridge.hpp"
#include "Wrappers/ChartBitmap.hpp"

namespace quenfold {
namespace {

constexpr std::int64_t imageWidth = 720;
constexpr std::int64_t imageHeight = 550;

/// Runs a checked call, which logs its failure, and goes on either way.
void attempt(const auto& call) {
  try {
    call();
  } catch (const QuenfoldError&) {
  }
}

}  // namespace

QNFPlot QNFColumn::plot() const { return checked<QNFPlot>(__QNFColumnPlot, *this); }

QNFPlot QNFColumn::plotXAgainst(const QNFColumn& y) const { return checked<QNFPlot>(__QNF2DPlot, *this, y); }

std::optional<PXImage> QNFPlot::toImage() const {
  const auto context = chartBitmap(imageWidth, imageHeight);
  if (!context) return std::nullopt;
  attempt([&] { checked(__QNFPlotRenderIntoContext, *this, context.get()); });
  return PXBitmapContextCreateImage(*context);
}

void QNFPlot::nextIteration() {
  attempt([&] { checked(__QNFPlotNextIteration, *this); });
}

bool QNFPlot::finishedStreaming() const {
  bool finished = true;
  attempt([&] { finished = checked<bool>(__QNFPlotFinishedStreaming, *this); });
  return finished;
}

}  // namespace quenfold
