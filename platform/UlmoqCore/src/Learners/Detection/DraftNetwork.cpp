/*
 * Builds the trainable network as a list of layers and turns it into an inference network. The
 * constructor adds layers from the input to the detection map, and each refers to its inputs by
 * position, so these must already be in the list. Their numbers lie end to end in `weights_` and
 * `statistics_`, where a layer holds only slices. `exported` walks the list in the same order and
 * folds each block's normalisation into its convolution.
 */
#include "Learners/Detection/DraftNetwork.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quenfold::ulmoq::detection {
namespace {

using inferra::DetectionMap;
using inferra::TensorShape;

constexpr std::uint32_t blockSide = 3;
constexpr std::size_t headChannels = 64;

// Nearly every cell shows nothing, so the untrained network starts out doubting everything alike.
constexpr float firstConfidence = 0.01f;
// Shrinks the last projection's filters, so that the first outputs stay close to their biases
// whatever the picture shows.
constexpr float outputGain = 0.1f;

// Returns a position instead of a pointer, because later calls can move the vector's storage.
// Appending 3 numbers to 10 gives the slice {10, 3}.
Slice append(std::vector<float>& numbers, std::size_t count, float value) {
  numbers.insert(numbers.end(), count, value);
  return {numbers.size() - count, count};
}

}  // namespace

// On a canvas of 256 by 192, `fine` is 32 by 24, `medium` 16 by 12 and `coarse` 8 by 6, so each
// doubling meets a map of its own size. A width of 200 would halve to 25 for `fine` but return
// from `coarse` as 24, and the sum would not match.
DraftNetwork::DraftNetwork(inferra::Canvas canvas, std::size_t classes, kembrik::Random random) : random_(random) {
  const auto image =
      add({.kind = Layer::Kind::input, .shape = {inferra::Raster::channels, canvas.height, canvas.width}});
  const auto stem = addBlock(addBlock(image, 16, 2), 32, 2);
  const auto fine = addStage(stem, 64);
  const auto medium = addStage(fine, 128);
  const auto coarse = addStage(medium, 128);

  auto merged = addProjection(coarse, headChannels);
  for (const auto finer : {medium, fine}) {
    const auto enlarged = addUpsampling(merged);
    merged = addSum(enlarged, addProjection(finer, headChannels));
  }

  const auto head = addBlock(addBlock(merged, headChannels, 1), headChannels, 1);
  const Layer& map = layers_[addProjection(head, DetectionMap::boxChannels + classes)];
  for (float& weight : map.filters.of(weights_)) weight *= outputGain;
  // The box channels come first, so the last `classes` biases belong to the scores. Each becomes
  // log(0.01 / 0.99), about -4.6, whose logistic value is 0.01.
  std::ranges::fill(map.biases.of(weights_).last(classes), std::log(firstConfidence / (1 - firstConfidence)));
}

std::size_t DraftNetwork::add(Layer layer) {
  layers_.push_back(std::move(layer));
  return layers_.size() - 1;
}

// Draws the filters within 1 / sqrt(fanIn), so that sums over many inputs start no larger than
// sums over few: 16 channels under a 3 by 3 window make a fan-in of 144 and a bound of 1/12.
std::size_t DraftNetwork::addConvolution(Layer layer, std::size_t channels) {
  const TensorShape from = layers_[layer.inputs[0]].shape;
  const std::size_t fanIn = from.channels * layer.side * layer.side;
  layer.shape = {channels, from.height / layer.stride, from.width / layer.stride};
  layer.filters = append(weights_, fanIn * channels, 0);
  layer.biases = append(weights_, channels, 0);
  const double bound = 1 / std::sqrt(fanIn);
  for (float& weight : layer.filters.of(weights_)) weight = static_cast<float>(random_.uniform(-bound, bound));
  return add(std::move(layer));
}

std::size_t DraftNetwork::addBlock(std::size_t input, std::size_t channels, std::uint32_t stride) {
  return addConvolution({.kind = Layer::Kind::block,
                         .inputs = {input},
                         .side = blockSide,
                         .stride = stride,
                         .scales = append(weights_, channels, 1),
                         .means = append(statistics_, channels, 0),
                         .variances = append(statistics_, channels, 1)},
                        channels);
}

std::size_t DraftNetwork::addProjection(std::size_t input, std::size_t channels) {
  return addConvolution({.kind = Layer::Kind::projection, .inputs = {input}}, channels);
}

std::size_t DraftNetwork::addSum(std::size_t left, std::size_t right) {
  return add({Layer::Kind::sum, {left, right}, layers_[left].shape});
}

std::size_t DraftNetwork::addUpsampling(std::size_t input) {
  const TensorShape from = layers_[input].shape;
  return add({Layer::Kind::upsampling, {input}, {from.channels, 2 * from.height, 2 * from.width}});
}

std::size_t DraftNetwork::addStage(std::size_t input, std::size_t channels) {
  const auto halved = addBlock(input, channels, 2);
  return addSum(halved, addBlock(halved, channels, 1));
}

// A block computes scale * (x - mean) / sqrt(variance + floor) + bias, which is linear in the
// convolution's result x. With scale 3, variance 4, mean 2 and bias 1, the factor is about 1.5 and
// the new bias 1 - 1.5 * 2 = -2.
inferra::operations::Convolution DraftNetwork::folded(const Layer& layer) const {
  const std::size_t inputs = layers_[layer.inputs[0]].shape.channels;
  const std::size_t outputs = layer.shape.channels;
  const auto filters = layer.filters.of(weights_);
  inferra::operations::Convolution convolution{.window = inferra::Window::centred(layer.side, layer.stride)};
  for (std::size_t output = 0; output < outputs; ++output) {
    float factor = 1;
    float& bias = convolution.biases.emplace_back(layer.biases.of(weights_)[output]);
    if (layer.kind == Layer::Kind::block) {
      factor = layer.scales.of(weights_)[output] / std::sqrt(layer.variances.of(statistics_)[output] + varianceFloor);
      bias -= factor * layer.means.of(statistics_)[output];
    }
    // Reorders the filters: the draft stores the output channel innermost, while here it is
    // outermost and the window's cells are innermost.
    for (std::size_t input = 0; input < inputs; ++input)
      for (std::size_t tap = 0; tap < layer.side * layer.side; ++tap)
        convolution.weights.push_back(factor * filters[(tap * inputs + input) * outputs + output]);
  }
  return convolution;
}

inferra::Network DraftNetwork::exported() const {
  namespace operations = inferra::operations;
  inferra::NetworkGraph graph(layers_.front().shape);
  std::vector<inferra::TensorId> results;
  for (const Layer& layer : layers_) {
    std::vector<inferra::TensorId> inputs;
    for (const std::size_t input : layer.inputs) inputs.push_back(results[input]);
    // Every layer adds exactly one result, the input included, so positions in `results` match
    // those in `layers_` even though a block adds two operations to the graph.
    inferra::TensorId& result = results.emplace_back();
    switch (layer.kind) {
      case Layer::Kind::input: result = graph.input; break;
      case Layer::Kind::block: result = graph.add(operations::Clamp{}, {graph.add(folded(layer), inputs)}); break;
      case Layer::Kind::projection: result = graph.add(folded(layer), inputs); break;
      case Layer::Kind::sum: result = graph.add(operations::Add{}, inputs); break;
      case Layer::Kind::upsampling: result = graph.add(operations::Upsample{}, inputs); break;
    }
  }
  return {graph, {results.back()}};
}

}  // namespace quenfold::ulmoq::detection
