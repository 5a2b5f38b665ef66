#include <UlmoqCore/Plots.h>

#include <quenfold/Wrappers/EntryPoints/Plots.h>

uq_plot* __QNFColumnPlot(const uq_colra* column, uq_error** error) {
  return uq_v1_plot_create_1d(column, "", "", "", nullptr, error);
}

uq_plot* __QNF2DPlot(const uq_colra* x, const uq_colra* y, uq_error** error) {
  return uq_v1_plot_create_2d(x, y, "", "", "", nullptr, error);
}

void __QNFPlotRenderIntoContext(const uq_plot* plot, void* context, uq_error** error) {
  uq_v1_plot_render_next_into_context(plot, 0, context, nullptr, error);
}

void __QNFPlotNextIteration(uq_plot* plot, uq_error** error) { uq_v1_plot_get_next_data(plot, nullptr, error); }

bool __QNFPlotFinishedStreaming(const uq_plot* plot, uq_error** error) {
  return uq_v1_plot_finished_streaming(plot, nullptr, error);
}
