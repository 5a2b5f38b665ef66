/*
 * Builds a graph of layers and refuses what the kernels could not compute or what would cost too
 * much. Adding a layer looks up the shapes of its inputs, lets a visitor check the operation
 * against them and derive the shape of the result, and then charges values and work to limits for
 * the whole graph. Kernels and plans rely on these checks and do not repeat them.
 */
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include <Inferra/NetworkGraph.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

using namespace operations;

// Room for the largest image networks in common use, and not much more.
constexpr double mostValuesInTensor = 0x1p25;
// Counts the results of all layers together, although a run frees some before others are made.
constexpr double mostValuesInGraph = 0x1p29;
constexpr double mostMultiplications = 0x1p36;
constexpr std::size_t mostLayers = 4096;
constexpr std::size_t widestFilter = 128;

void require(bool holds, const char* problem) {
  if (!holds) throw KBError(problem);
}

void requireFinite(std::span<const float> numbers) {
  require(std::ranges::all_of(numbers, [](float number) { return std::isfinite(number); }),
          "a layer holds a weight that is not a finite number");
}

const TensorShape& checked(const TensorShape& shape) {
  // Multiplying as doubles keeps huge sizes from wrapping round to small ones that would pass. The
  // shape comes back by reference, so one given as a temporary must be copied at once.
  const double size = static_cast<double>(shape.channels) * shape.height * shape.width;
  require(size > 0 && size <= mostValuesInTensor, "a tensor is empty or too large");
  return shape;
}

std::size_t positionsAlong(const WindowAxis& axis, std::size_t length) {
  require(axis.size > 0 && axis.stride > 0 && axis.dilation > 0, "a layer has a window with a size or step of 0");
  // With less padding than its span, a window at either end still reaches into the tensor, so
  // pooling has something to average.
  require(axis.padBefore < axis.span() && axis.padAfter < axis.span(), "a layer is padded by more than its window");
  const std::size_t padded = length + axis.padBefore + axis.padAfter;
  require(axis.span() <= padded, "a layer has a window that is larger than its input");
  // The earlier checks keep this from wrapping below 0 or dividing by 0. A length of 5 with 1 pad
  // on each side, span 3 and stride 2 gives (7 - 3) / 2 + 1 = 3 positions. What is left over at
  // the far end is dropped.
  return (padded - axis.span()) / axis.stride + 1;
}

TensorShape slid(const Window& window, const TensorShape& input, std::size_t channels) {
  return {channels, positionsAlong(window.vertical, input.height), positionsAlong(window.horizontal, input.width)};
}

/// Checks an operation against the shapes of its inputs, and gives the shape of its result.
struct ResultShape {
  std::span<const TensorShape> inputs;

  const TensorShape& only() const {
    require(inputs.size() == 1, "a layer has the wrong number of inputs");
    return inputs.front();
  }

  TensorShape broadcast() const {
    require(inputs.size() == 2, "a layer has the wrong number of inputs");
    // Only the second input may be stretched, since the kernels take the shape of the result from
    // the first. Shapes 64 by 8 by 8 and 64 by 1 by 1 combine in this order but not in the other.
    for (const auto axis : {&TensorShape::channels, &TensorShape::height, &TensorShape::width}) {
      require(inputs[1].*axis == inputs[0].*axis || inputs[1].*axis == 1, "a layer combines tensors of unequal shapes");
    }
    return inputs.front();
  }

  TensorShape operator()(const Convolution& convolution) const {
    const auto& [window, weights, biases, groups] = convolution;
    // One bias for each filter gives the number of result channels. Having no biases makes the
    // result empty, which is refused here, so the later division by their number is sound.
    const TensorShape result = checked(slid(window, only(), biases.size()));
    for (const WindowAxis& axis : {window.vertical, window.horizontal}) {
      require(std::max<std::size_t>({axis.span(), axis.stride, axis.dilation}) <= widestFilter,
              "a layer has filters that are too wide");
    }
    require(groups > 0 && only().channels % groups == 0 && result.channels % groups == 0,
            "a layer's groups do not divide its channels");
    // The limits on width come first so that this product stays small. 64 input channels in 2
    // groups with a 3 by 3 window need 32 * 9 = 288 weights for each filter.
    const std::size_t filterSize = only().channels / groups * window.vertical.size * window.horizontal.size;
    // Dividing the number of weights, rather than multiplying filter size by channels, avoids a
    // product that might overflow.
    require(weights.size() % filterSize == 0 && weights.size() / filterSize == result.channels,
            "a layer has the wrong number of weights");
    requireFinite(weights);
    requireFinite(biases);
    return result;
  }

  TensorShape operator()(const Clamp& clamp) const {
    // A bound that is not a number fails this comparison, while infinite bounds pass and leave
    // that side open.
    require(clamp.low <= clamp.high, "a layer's bounds are in the wrong order");
    return only();
  }

  TensorShape operator()(const Scale& scale) const {
    for (const std::vector<float>* numbers : {&scale.factors, &scale.offsets}) {
      require(numbers->size() == only().channels, "a layer has the wrong number of weights");
      requireFinite(*numbers);
    }
    return only();
  }

  TensorShape operator()(const Pooling& pooling) const {
    const Window& window = pooling.window;
    // The pooling kernel steps through neighbouring positions and does not look at the dilation.
    require(window.vertical.dilation == 1 && window.horizontal.dilation == 1, "a pooling layer is dilated");
    return slid(window, only(), only().channels);
  }

  TensorShape operator()(Concatenate) const {
    require(!inputs.empty(), "a layer has the wrong number of inputs");
    TensorShape result = inputs.front();
    for (const TensorShape& next : inputs.subspan(1)) {
      require(next.height == result.height && next.width == result.width, "a layer combines tensors of unequal shapes");
      result.channels += next.channels;
    }
    return result;
  }

  TensorShape operator()(const Reshape& reshape) const {
    // The new shape is checked before its size is taken, so the size cannot have wrapped.
    require(checked(reshape.shape).size() == only().size(), "a layer changes the size of a tensor that it reshapes");
    return reshape.shape;
  }

  TensorShape operator()(Upsample) const { return {only().channels, 2 * only().height, 2 * only().width}; }
  TensorShape operator()(Add) const { return broadcast(); }
  TensorShape operator()(Multiply) const { return broadcast(); }
  TensorShape operator()(Sigmoid) const { return only(); }
  TensorShape operator()(Softmax) const { return only(); }
};

/// Roughly what each value of a layer's result costs, in multiplications of the fast kind that filters use.
double workForEachValue(const Operation& operation) {
  constexpr double plainStep = 16;
  if (const auto* convolution = std::get_if<Convolution>(&operation)) {
    // Weights per result channel are the multiplications for one value, 288 in a 3 by 3 filter
    // over 32 channels. A 3 by 3 pooling counts as 16 * 9 = 144.
    return static_cast<double>(convolution->weights.size() / convolution->biases.size());
  }
  if (const auto* pooling = std::get_if<Pooling>(&operation)) {
    return plainStep * pooling->window.vertical.size * pooling->window.horizontal.size;
  }
  return plainStep;
}

}  // namespace

NetworkGraph::NetworkGraph(const TensorShape& inputShape) : shapes_{checked(inputShape)} {}

TensorId NetworkGraph::add(Operation operation, std::vector<TensorId> inputs) {
  std::vector<TensorShape> inputShapes;
  // Looking up a tensor that does not exist yet throws, so layers can refer only to earlier ones
  // and the graph has no cycles.
  for (const TensorId tensor : inputs) inputShapes.push_back(shapeOf(tensor));
  const TensorShape shape = checked(std::visit(ResultShape{inputShapes}, operation));

  const auto values = static_cast<double>(shape.size());
  const double work = values * workForEachValue(operation);
  // All checks come before the first change, so a refused layer leaves the graph as it was.
  require(
      layers_.size() < mostLayers && valueCount_ + values <= mostValuesInGraph && work_ + work <= mostMultiplications,
      "the network is too large");
  valueCount_ += values;
  work_ += work;
  layers_.push_back({std::move(operation), std::move(inputs)});
  shapes_.push_back(shape);
  // Tensor 0 is the input, so the layer at index n makes tensor n + 1, and `shapes_` has one entry
  // more than `layers_`.
  return static_cast<TensorId>(layers_.size());
}

TensorShape NetworkGraph::shapeOf(TensorId tensor) const {
  require(contains(tensor), "the network refers to a tensor that it does not have");
  return shapes_[tensor];
}

}  // namespace quenfold::inferra
