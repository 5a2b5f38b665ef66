#pragma once

/// @file
/// Entry points for charts. A plot is released with `__QNFDestroyModel`.

#include <quenfold/Wrappers/EntryPoints/Handles.h>

#ifdef __cplusplus
extern "C" {
#endif

/// @name Making a plot
/// @{

/// It gets neither a title nor labels of the library's.
uq_plot* __QNFColumnPlot(const uq_colra* column, uq_error** error);
uq_plot* __QNF2DPlot(const uq_colra* x, const uq_colra* y, uq_error** error);
/// @}

/// @name Drawing and streaming
/// @{

/// Drawing into `context`, a `quenfold::PXContext*`, and the frames of a plot that streams.
void __QNFPlotRenderIntoContext(const uq_plot* plot, void* context, uq_error** error);
void __QNFPlotNextIteration(uq_plot* plot, uq_error** error);
bool __QNFPlotFinishedStreaming(const uq_plot* plot, uq_error** error);
/// @}

#ifdef __cplusplus
}
#endif
