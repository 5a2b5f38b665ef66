#pragma once

#include <any>
#include <optional>

#include <Pixmora/Image.hpp>

namespace quenfold {

/// Something that can be shown as a picture. No member throws: what cannot be drawn has no image.
class VxVisualizable {
 public:
  virtual ~VxVisualizable() = default;

  /// The picture, drawn afresh. `PXImageWritePNG` of PixmoraIO can save it.
  [[nodiscard]] virtual std::optional<PXImage> pxImage() const = 0;
  /// What an interactive page displays.
  [[nodiscard]] virtual std::any trellenDescription() const = 0;
};

/// A picture that is refined as more of its data is taken in.
///
///     auto chart = show(table["price"]);
///     while (!chart->hasFinishedStreaming()) chart->nextIteration();
///     PXImageWritePNG(*chart->pxImage(), "price.png");
class VxStreamingVisualizable : public VxVisualizable {
 public:
  /// Takes in the next portion of the data, if there is one.
  virtual void nextIteration() = 0;
  /// Whether the picture is final.
  [[nodiscard]] virtual bool hasFinishedStreaming() const = 0;
};

}  // namespace quenfold
