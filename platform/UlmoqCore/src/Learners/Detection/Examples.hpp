#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <Inferra/DetectionMap.hpp>

#include "Learners/Detection/Augmentation.hpp"
#include "Metrics/Annotations.hpp"

namespace quenfold::ulmoq::detection {

/// The canvas that suits these images: about 256 by 192 pixels, in their typical shape. Reads only their headers.
[[nodiscard]] inferra::Canvas canvasFor(const AnnotatedImages& images);

/// Annotated images, fitted to a canvas. As many as fit a budget are kept; the rest are decoded whenever they are used.
class Examples {
 public:
  /// Decodes every image once. Throws an error that names the image if it is damaged or a box lies outside it.
  /// `images` must outlive the examples.
  Examples(const AnnotatedImages& images, inferra::Canvas canvas, std::size_t budgetInBytes);

  [[nodiscard]] std::size_t size() const { return kept_.size(); }
  [[nodiscard]] inferra::Canvas canvas() const { return canvas_; }
  /// Any number of threads can call this at once.
  [[nodiscard]] std::shared_ptr<const Example> operator[](std::size_t index) const;

 private:
  [[nodiscard]] std::shared_ptr<const Example> load(std::size_t index) const;

  const AnnotatedImages& images_;
  inferra::Canvas canvas_;
  std::vector<std::shared_ptr<const Example>> kept_;  // null beyond the budget
};

}  // namespace quenfold::ulmoq::detection
