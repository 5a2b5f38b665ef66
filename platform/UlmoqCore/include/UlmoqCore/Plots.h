#pragma once

/// @file
/// Charts of columns. Types.h gives the rules of every call; `options` and `variation` must be null and zero.

#include <UlmoqCore/Types.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The distribution of one column: a histogram of numbers, or bars for the most frequent texts. Other types are an
/// error. An empty title or label is replaced by one that suits the chart.
uq_plot* uq_v1_plot_create_1d(const uq_colra* column, const char* title, const char* xLabel, const char* yLabel,
                              const uq_parameters* options, uq_error** error);

/// One column against another of the same length: a scatter of numbers, or a heat map if they are many; boxes for
/// numbers by text; a heat map for two columns of texts. Rows with a missing or infinite cell are left out.
uq_plot* uq_v1_plot_create_2d(const uq_colra* x, const uq_colra* y, const char* title, const char* xLabel,
                              const char* yLabel, const uq_parameters* options, uq_error** error);

/// Draws the chart of the rows that have been taken in so far over the whole of `context`, a `quenfold::PXContext*`.
void uq_v1_plot_render_next_into_context(const uq_plot* plot, int32_t variation, void* context,
                                         const uq_parameters* options, uq_error** error);

/// Takes in more rows, if there are any. A new plot has already taken in its first five million.
void uq_v1_plot_get_next_data(uq_plot* plot, const uq_parameters* options, uq_error** error);

/// Whether the plot has taken in all its rows.
bool uq_v1_plot_finished_streaming(const uq_plot* plot, const uq_parameters* options, uq_error** error);

#ifdef __cplusplus
}
#endif
