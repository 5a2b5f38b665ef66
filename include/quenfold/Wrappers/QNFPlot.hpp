#pragma once

#include <optional>

#include <Pixmora/Image.hpp>

#include <quenfold/Wrappers/EntryPoints/Handles.h>
#include <quenfold/Wrappers/_CoreObject.hpp>

namespace quenfold {

/// A chart that the core draws, and refines as it takes in more rows.
/// A failure of the core is written to the structured log and never thrown.
class QNFPlot : public _CoreObject<uq_plot, __QNFDestroyModel> {
 public:
  using _CoreObject::_CoreObject;

  /// The chart so far, in a new bitmap of 720 by 550 pixels with premultiplied alpha.
  /// Nothing only if no bitmap can be made.
  [[nodiscard]] std::optional<PXImage> toImage() const;
  /// Takes in the next portion of rows.
  void nextIteration();
  /// Whether every row has been taken in. A plot that fails counts as finished.
  [[nodiscard]] bool finishedStreaming() const;
};

}  // namespace quenfold
