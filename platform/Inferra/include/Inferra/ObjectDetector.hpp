#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <Inferra/DetectionMap.hpp>
#include <Inferra/Network.hpp>
#include <Inferra/Raster.hpp>

namespace quenfold::inferra {

/// Finds labelled objects in pictures. Any number of threads can use one at once.
class ObjectDetector {
 public:
  /// `network` turns a canvas into a `DetectionMap` with one class for each label. Throws `KBError` if it does not.
  ObjectDetector(std::vector<std::string> labels, Network network);

  /// The classes that it knows.
  [[nodiscard]] const std::vector<std::string>& labels() const { return labels_; }
  /// What pictures are scaled to fit.
  [[nodiscard]] Canvas canvas() const;

  /// The objects in `picture`, best first. Their boxes lie within it, and are fractions of its width and height.
  /// Throws `KBError` if the picture is empty.
  [[nodiscard]] std::vector<Detection> detect(const Raster& picture) const;

 private:
  std::vector<std::string> labels_;
  Network network_;
};

}  // namespace quenfold::inferra
