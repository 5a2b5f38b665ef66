/*
 * Finds labelled objects in a picture with a network that maps a fixed canvas to a grid of cells.
 * The picture is fitted onto the canvas with its proportions kept, and the map is averaged over
 * the canvas and its mirror image. `DetectionMap` picks the boxes, and `detect` converts them from
 * canvas pixels to fractions of the picture. `read` checks the network's shapes against the
 * labels, which the indexing in the later steps relies on.
 */
#include <algorithm>
#include <utility>

#include <Inferra/ImageInput.hpp>
#include <Inferra/ObjectDetector.hpp>

namespace quenfold::inferra {
namespace {

constexpr const char* inputName = "image";

// Requires exactly one output, with a channel for each box side and each label, and one cell per
// `cellSize` pixels each way.
bool mapsCanvas(const Network& network, std::size_t classes) {
  const TensorShape input = network.inputShape();
  const TensorShape map{.channels = DetectionMap::boxChannels + classes,
                        .height = input.height / DetectionMap::cellSize,
                        .width = input.width / DetectionMap::cellSize};
  return classes > 0 && input.channels == Raster::channels && network.outputShapes() == std::vector{map};
}

/// The network's input: `fitted` at its `place` on the canvas.
std::vector<float> drawn(const Raster& fitted, const Region& place, Canvas canvas) {
  // Starts as zeros, which is what the margins around the picture keep.
  std::vector<float> input(canvas.width * canvas.height * Raster::channels);
  // `placeFor` floors both offsets, so the casts lose nothing.
  const auto left = static_cast<std::size_t>(place.x);
  const auto top = static_cast<std::size_t>(place.y);
  for (std::size_t y = 0; y < fitted.height; ++y)
    std::transform(fitted.at(0, y), fitted.at(0, y) + fitted.width * Raster::channels,
                   &input[((top + y) * canvas.width + left) * Raster::channels],
                   [](float component) { return Canvas::inputFor(component); });
  return input;
}

/// `tensor` with each of its rows backwards.
std::vector<float> mirrored(std::vector<float> tensor, TensorShape shape) {
  // Values lie row by row with a position's channels together, so whole positions are swapped and
  // channel order survives. In an odd width the middle column stays put.
  const auto at = [&](std::size_t x, std::size_t y) { return &tensor[(y * shape.width + x) * shape.channels]; };
  for (std::size_t y = 0; y < shape.height; ++y)
    for (std::size_t x = 0; x < shape.width / 2; ++x)
      std::swap_ranges(at(x, y), at(x, y) + shape.channels, at(shape.width - 1 - x, y));
  return tensor;
}

/// The mean of the maps for a canvas and for its mirror image. A network is trained on both, and errs differently on
/// each.
std::vector<float> mapOf(const Network& network, const std::vector<float>& canvas) {
  const TensorShape shape = network.outputShapes().front();
  // Mirroring the result back lines its cells up with those of the plain canvas.
  std::vector<float> map = mirrored(network.run(mirrored(canvas, network.inputShape())).front(), shape);
  constexpr std::size_t left = 0, right = 2;
  // What lies left of a centre in the mirror image lies right of it in the picture, so sides (1,
  // 2, 3, 4) become (3, 2, 1, 4). The indices must match the side order in `boxAt`.
  for (std::size_t cell = 0; cell < map.size(); cell += shape.channels) std::swap(map[cell + left], map[cell + right]);
  // Averages raw numbers, before the exponential: sides of 0 and 2 give 1, a reach of 16e pixels.
  std::ranges::transform(map, network.run(canvas).front(), map.begin(),
                         [](float one, float other) { return (one + other) / 2; });
  return map;
}

}  // namespace

ObjectDetector::ObjectDetector(std::vector<std::string> labels, Network network)
    : labels_(std::move(labels)), network_(std::move(network)) {}

ObjectDetector ObjectDetector::read(kembrik::ArchiveReader& archive) {
  // Braces fix the evaluation order from left to right, so the labels are read before the network,
  // as `write` stores them.
  ObjectDetector detector{archive.readTexts(), Network::read(archive)};
  archive.require(mapsCanvas(detector.network_, detector.labels_.size()), "its network does not suit its labels");
  return detector;
}

void ObjectDetector::write(kembrik::ArchiveWriter& archive) const {
  archive.writeTexts(labels_);
  network_.write(archive);
}

Canvas ObjectDetector::canvas() const { return {network_.inputShape().width, network_.inputShape().height}; }

std::vector<Detection> ObjectDetector::detect(const Raster& picture) const {
  const Canvas size = canvas();
  const Region place = size.placeFor(picture);
  const std::vector<float> map = mapOf(network_, drawn(size.fitted(picture), place, size));

  std::vector<Detection> found = DetectionMap::over(size, labels_.size(), map).detections();
  for (Detection& detection : found) {
    // With the picture at (0, 25) and 100 by 50 in size, a box at (10, 35) of 20 by 20 becomes
    // (0.1, 0.2) of 0.2 by 0.4.
    detection.box.x -= place.x;
    detection.box.y -= place.y;
    detection.box = clipped(scaled(detection.box, 1 / place.width, 1 / place.height), 1, 1);
  }
  // Must follow the clipping, which flattens boxes that lie wholly in the margins.
  std::erase_if(found, [](const Detection& detection) { return detection.box.width * detection.box.height == 0; });
  return found;
}

Signature ObjectDetector::signature() const {
  return {{{inputName, VxFeatureType::multiArray}}, {{"boxes", VxFeatureType::doubles}}};
}

VxPrediction ObjectDetector::predict(const VxFeatures& inputs) const {
  std::vector<double> boxes;
  std::vector<VxScoredLabel> scores;
  for (const auto& [label, confidence, box] : detect(pictureNamed(inputs, inputName))) {
    // Four numbers per detection in the order of `scores`, so the box of score i starts at 4 * i.
    boxes.insert(boxes.end(), {box.x, box.y, box.width, box.height});
    scores.push_back({labels_[label], confidence});
  }
  return {std::move(boxes), std::move(scores)};
}

}  // namespace quenfold::inferra
