/*
 * Makes plots from one or two columns, draws their current state into a graphics context and steps
 * them forward. Every call goes through `withoutOptions`, which refuses any option before the work
 * starts. Drawing and asking whether a plot is finished leave it as it is; only fetching the next
 * data advances it.
 */
#include <UlmoqCore/Plots.h>

#include "Interface/ParameterHandles.hpp"
#include "Interface/TableHandles.hpp"
#include "Plots/Plot.hpp"

using namespace quenfold::ulmoq;

struct uq_plot : Owner<plots::Plot> {
  using Owner::Owner;
  static constexpr std::string_view noun = "a plot";
};

namespace {

/// `guarded`, for a call that knows no options.
template <class Body>
auto withoutOptions(const uq_parameters* options, uq_error** error, const Body& body) {
  return guarded(error, [&] {
    // Null options count as an empty set and pass; a set with any entry fails before `body` runs.
    optionsOf(options).allowOnly({});
    return body();
  });
}

// The braces fill the labels by position: title, then x, then y. None of the three may be null.
uq_plot* plotOf(std::vector<Column> columns, const char* title, const char* xLabel, const char* yLabel) {
  return new uq_plot(plots::Plot(std::move(columns), {textOf(title), textOf(xLabel), textOf(yLabel)}));
}

}  // namespace

uq_plot* uq_v1_plot_create_1d(const uq_colra* column, const char* title, const char* xLabel, const char* yLabel,
                              const uq_parameters* options, uq_error** error) {
  return withoutOptions(options, error, [&] { return plotOf({valueOf(column)}, title, xLabel, yLabel); });
}

uq_plot* uq_v1_plot_create_2d(const uq_colra* x, const uq_colra* y, const char* title, const char* xLabel,
                              const char* yLabel, const uq_parameters* options, uq_error** error) {
  return withoutOptions(options, error, [&] { return plotOf({valueOf(x), valueOf(y)}, title, xLabel, yLabel); });
}

void uq_v1_plot_render_next_into_context(const uq_plot* plot, int32_t variation, void* context,
                                         const uq_parameters* options, uq_error** error) {
  withoutOptions(options, error, [&] {
    // Only variation 0 is accepted.
    if (variation != 0) throw Error("A plot has no variation {}.", variation);
    if (!context) throw Error("Expected a graphics context, but the pointer is null.");
    // Nothing can check what a `void*` points to, so the caller must pass a `PXContext` that stays
    // alive during the call.
    valueOf(plot).draw(*static_cast<quenfold::PXContext*>(context));
  });
}

void uq_v1_plot_get_next_data(uq_plot* plot, const uq_parameters* options, uq_error** error) {
  withoutOptions(options, error, [&] { valueOf(plot).advance(); });
}

// False is also the result of a failure, so a loop that waits for true must check the error slot
// too, or a bad handle keeps it going forever.
bool uq_v1_plot_finished_streaming(const uq_plot* plot, const uq_parameters* options, uq_error** error) {
  return withoutOptions(options, error, [&] { return valueOf(plot).isFinished(); });
}
