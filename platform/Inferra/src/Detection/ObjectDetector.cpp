#include <algorithm>
#include <utility>

#include <Inferra/ObjectDetector.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

bool mapsCanvas(const Network& network, std::size_t classes) {
  const TensorShape input = network.inputShape();
  const TensorShape map{.channels = DetectionMap::boxChannels + classes,
                        .height = input.height / DetectionMap::cellSize,
                        .width = input.width / DetectionMap::cellSize};
  return classes > 0 && input.channels == Raster::channels && network.outputShapes() == std::vector{map};
}

/// The network's input: `fitted` at its `place` on the canvas.
std::vector<float> drawn(const Raster& fitted, const Region& place, Canvas canvas) {
  std::vector<float> input(canvas.width * canvas.height * Raster::channels);
  const auto left = static_cast<std::size_t>(place.x);
  const auto top = static_cast<std::size_t>(place.y);
  for (std::size_t y = 0; y < fitted.height; ++y)
    std::transform(fitted.at(0, y), fitted.at(0, y) + fitted.width * Raster::channels,
                   &input[((top + y) * canvas.width + left) * Raster::channels],
                   [](float component) { return Canvas::inputFor(component); });
  return input;
}

}  // namespace

ObjectDetector::ObjectDetector(std::vector<std::string> labels, Network network)
    : labels_(std::move(labels)), network_(std::move(network)) {
  if (!mapsCanvas(network_, labels_.size())) throw KBError("The detector's network does not fit its labels.");
}

Canvas ObjectDetector::canvas() const { return {network_.inputShape().width, network_.inputShape().height}; }

std::vector<Detection> ObjectDetector::detect(const Raster& picture) const {
  const Canvas size = canvas();
  const Region place = size.placeFor(picture);
  const auto outputs = network_.run(drawn(size.fitted(picture), place, size));

  std::vector<Detection> found = DetectionMap::over(size, labels_.size(), outputs.front()).detections();
  for (Detection& detection : found) {
    detection.box.x -= place.x;
    detection.box.y -= place.y;
    detection.box = clipped(scaled(detection.box, 1 / place.width, 1 / place.height), 1, 1);
  }
  std::erase_if(found, [](const Detection& detection) { return detection.box.width * detection.box.height == 0; });
  return found;
}

}  // namespace quenfold::inferra
