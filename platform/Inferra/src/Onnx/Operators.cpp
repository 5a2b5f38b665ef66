/*
 * Translates single ONNX nodes into layers of the graph. `translatorOf` looks an operator up in a
 * table of functions; each of them reads the node's attributes and inputs through `Node`, checks
 * that the layers can express the node, appends them with `apply` and names the result with
 * `yield`. Arithmetic with constants, batch normalisation and hard activations are all reduced to
 * a factor and an offset for each channel. The graph has no batch axis, so axis 1 of ONNX is its
 * channels.
 */
#include "Onnx/Operators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <Kembrik/Error.hpp>

#include "Onnx/Windows.hpp"

namespace quenfold::inferra::onnx_import {
namespace {

using namespace operations;

/// The axis that a node's attribute names, counted from the front.
std::int64_t axisOf(const Node& node, std::int64_t fallback) {
  // The rank is that of the first input, which therefore has to be computed from the image. With
  // rank 4, an axis of -3 becomes 1.
  const std::int64_t axis = node.integer("axis", fallback);
  return axis < 0 ? axis + node.tensor(0).rank : axis;
}

/// `values`, which are one for each of `count` channels or one for all, as the former.
std::vector<float> byChannel(std::vector<float> values, std::size_t count) {
  require(values.size() == 1 || values.size() == count, "a constant has not one value for each channel");
  // The first value is copied before `resize` can move the storage that holds it. A vector that
  // already has `count` values stays as it is.
  values.resize(count, float{values.front()});
  return values;
}

Tensor scaled(Node& node, Tensor input, std::vector<float> factors, std::vector<float> offsets) {
  const std::size_t channels = node.shapeOf(input).channels;
  return node.apply(Scale{byChannel(std::move(factors), channels), byChannel(std::move(offsets), channels)}, {input});
}

Tensor hardSigmoid(Node& node, float slope, float offset) {
  // Computes slope * x + offset and limits it to the range from 0 to 1, in two layers.
  return node.apply(Clamp{0, 1}, {scaled(node, node.tensor(0), {slope}, {offset})});
}

void translateClip(Node& node) {
  const auto bound = [&](int input, std::string_view attribute, float fallback) {
    // A bound can come as an input or, in older operator sets, as an attribute. `front` needs no
    // check, as reading a constant refuses an empty one.
    return node.has(input) ? node.constant(input).values.front() : node.number(attribute, fallback);
  };
  const float most = std::numeric_limits<float>::max();
  node.yield(node.apply(Clamp{bound(1, "min", -most), bound(2, "max", most)}, {node.tensor(0)}));
}

void translateBatchNormalization(Node& node) {
  require(node.integer("training_mode", 0) == 0, "it is in training mode");
  const std::size_t channels = node.shapeOf(node.tensor(0)).channels;
  // Inputs 1 to 4 are the scale, the offset, the mean and the variance.
  const auto input = [&](int position) { return byChannel(node.constant(position).values, channels); };
  Scale scale{.factors = input(1), .offsets = input(2)};
  const std::vector<float> means = input(3);
  const std::vector<float> variances = input(4);
  const float epsilon = node.number("epsilon", 1e-5F);
  for (std::size_t channel = 0; channel < channels; ++channel) {
    // Folds (x - mean) / sqrt(variance + epsilon) * scale + offset into one factor and one offset.
    // The factor has to be finished first, as the offset uses it. With scale 2, offset 1, mean 3
    // and variance 4, leaving epsilon aside, the factor is 2 / 2 = 1 and the offset 1 - 1 * 3 =
    // -2.
    scale.factors[channel] /= std::sqrt(variances[channel] + epsilon);
    scale.offsets[channel] -= scale.factors[channel] * means[channel];
  }
  node.yield(node.apply(std::move(scale), {node.tensor(0)}));
}

/// The values of a constant that is combined with `tensor`, and may vary along its channels only.
std::vector<float> channelValues(Constant constant, Tensor tensor) {
  // ONNX aligns shapes at their last axes, so this is where the tensor's channel axis falls in the
  // constant. Beside a tensor of rank 4, sizes {64, 1, 1} give 3 - 4 + 1 = 0 and {1, 64, 1, 1}
  // give 1, both with 64 channels. A scalar gives -3, which counts as one channel.
  const std::int64_t channelAxis = std::ssize(constant.sizes) - tensor.rank + 1;
  const std::int64_t channels = channelAxis >= 0 && channelAxis <= 1 ? constant.sizes[channelAxis] : 1;
  // As many values as channels means that every other axis has size 1.
  require(channelAxis <= 1 && std::ssize(constant.values) == channels,
          "its constant varies other than by channel, which is not supported");
  return std::move(constant.values);
}

template <class Combination>
void translateCombination(Node& node) {
  if (node.isConstant(0) || node.isConstant(1)) {
    const int constant = node.isConstant(0) ? 0 : 1;
    // If both inputs are constants, this refuses the node, as the second is not computed from the
    // image.
    const Tensor tensor = node.tensor(1 - constant);
    const std::vector<float> values = channelValues(node.constant(constant), tensor);
    return node.yield(std::is_same_v<Combination, Add> ? scaled(node, tensor, {1}, values)
                                                       : scaled(node, tensor, values, {0}));
  }
  std::vector operands{node.tensor(0), node.tensor(1)};
  // Both operations commute, so the larger operand can go first without changing the result.
  if (node.shapeOf(operands[0]).size() < node.shapeOf(operands[1]).size()) std::swap(operands[0], operands[1]);
  node.yield(node.apply(Combination{}, operands));
}

void translateGemm(Node& node) {
  const Constant matrix = node.constant(1);
  require(node.tensor(0).rank == 2 && matrix.sizes.size() == 2 && node.integer("transA", 0) == 0,
          "it does not multiply a row by a matrix");
  const bool transposed = node.integer("transB", 0) != 0;
  const auto outputs = static_cast<std::size_t>(matrix.sizes[transposed ? 0 : 1]);
  // `outputs` is not zero here, as reading a constant refuses one with an axis of size zero or
  // less.
  const std::size_t inputs = matrix.values.size() / outputs;
  const float alpha = node.number("alpha", 1);
  const float beta = node.number("beta", 1);

  // A missing bias is a single zero, spread over all outputs.
  Convolution dense{.biases = byChannel(node.has(2) ? node.constant(2).values : std::vector<float>(1), outputs)};
  for (std::size_t output = 0; output < outputs; ++output) {
    dense.biases[output] *= beta;
    for (std::size_t input = 0; input < inputs; ++input) {
      // The weights are laid out output by output, whichever way the matrix is stored. With 3
      // inputs and 2 outputs, the weight from input 0 to output 1 is value 1 * 3 + 0 = 3 of a
      // transposed matrix, and value 0 * 2 + 1 = 1 of a plain one.
      dense.weights.push_back(alpha * matrix.values[transposed ? output * inputs + input : input * outputs + output]);
    }
  }
  node.yield(node.apply(std::move(dense), {node.tensor(0)}));
}

void translateConcat(Node& node) {
  require(axisOf(node, 1) == 1, "it joins along another axis than the channels, which is not supported");
  std::vector<Tensor> parts;
  for (int input = 0; input < node.inputCount(); ++input) parts.push_back(node.tensor(input));
  node.yield(node.apply(Concatenate{}, parts));
}

void yieldReshaped(Node& node, const TensorShape& shape, std::int64_t rank) {
  // `apply` would keep the rank of the input, so the new rank is set by hand.
  node.yield(Tensor{node.apply(Reshape{shape}, {node.tensor(0)}).id, rank});
}

void translateFlatten(Node& node) {
  // With a batch of one, both axes give the same row: 512 by 7 by 7 values become 25,088 channels.
  require(axisOf(node, 1) == 0 || axisOf(node, 1) == 1, "it folds channels into the batch, which is not supported");
  yieldReshaped(node, {.channels = node.shapeOf(node.tensor(0)).size()}, 2);
}

void translateReshape(Node& node) {
  constexpr std::int64_t unchanged = 0;
  constexpr std::int64_t inferred = -1;
  const Integers wanted = node.integerConstant(1);
  // The first size may be 1, 0 for unchanged, -1 for inferred, or the batch size that the file
  // declares.
  require(wanted.size() >= 2 && wanted.size() <= 4 && (wanted[0] <= 1 || wanted[0] == node.translation().declaredBatch),
          "its shape is not a batch with one to three further axes");

  const TensorShape from = node.shapeOf(node.tensor(0));
  TensorShape to;
  std::size_t* open = nullptr;
  constexpr std::array axes{&TensorShape::channels, &TensorShape::height, &TensorShape::width};
  for (std::size_t index = 1; index < wanted.size(); ++index) {
    const auto axis = axes[index - 1];
    if (wanted[index] == inferred) {
      open = &(to.*axis);
    } else {
      to.*axis = wanted[index] == unchanged ? from.*axis : static_cast<std::size_t>(wanted[index]);
    }
  }
  // Deferred until the other axes are known, as the open one takes what they leave.
  if (open != nullptr) *open = from.size() / to.channels / to.height / to.width;
  yieldReshaped(node, to, std::ssize(wanted));
}

void translateSoftmax(Node& node) {
  constexpr std::int64_t firstSetWithOneAxis = 13;  // before, it covered its axis and all that follow
  const bool oneAxis = node.translation().operatorSet >= firstSetWithOneAxis;
  const TensorShape shape = node.shapeOf(node.tensor(0));
  // The older form also covers the axes after the channels, so it is accepted only where these
  // hold a single position.
  require(axisOf(node, oneAxis ? -1 : 1) == 1 && (oneAxis || shape.size() == shape.channels),
          "it covers another axis than the channels, which is not supported");
  node.yield(node.apply(Softmax{}, {node.tensor(0)}));
}

void translateConstant(Node& node) {
  require(node.attribute("value") != nullptr, "its value is not given as a tensor");
  // Registers the tensor inside the model by its address, without decoding it.
  node.yield(node.attribute("value")->t());
}

// A constant is passed on undecoded, so only the nodes that read its values draw on the weight
// budget.
void translateIdentity(Node& node) { node.isConstant(0) ? node.yield(node.stored(0)) : node.yield(node.tensor(0)); }

void translateHardSigmoid(Node& node) {
  node.yield(hardSigmoid(node, node.number("alpha", 0.2F), node.number("beta", 0.5F)));
}

void translateHardSwish(Node& node) {
  // Computes x * clamp(x / 6 + 0.5, 0, 1): 0 at x = -3, and x itself from 3 upwards.
  node.yield(node.apply(Multiply{}, {node.tensor(0), hardSigmoid(node, 1.0F / 6, 0.5F)}));
}

template <class Activation>
void translateActivation(Node& node) {
  node.yield(node.apply(Activation{}, {node.tensor(0)}));
}

constexpr std::pair<std::string_view, Translator> translators[] = {
    {"Add", translateCombination<Add>},
    {"AveragePool", translateAveragePool},
    {"BatchNormalization", translateBatchNormalization},
    {"Clip", translateClip},
    {"Concat", translateConcat},
    {"Constant", translateConstant},
    {"Conv", translateConv},
    {"Flatten", translateFlatten},
    {"Gemm", translateGemm},
    {"GlobalAveragePool", translateGlobalAveragePool},
    {"HardSigmoid", translateHardSigmoid},
    {"HardSwish", translateHardSwish},
    {"Identity", translateIdentity},
    {"MaxPool", translateMaxPool},
    {"Mul", translateCombination<Multiply>},
    {"Relu", translateActivation<Clamp>},
    {"Reshape", translateReshape},
    {"Sigmoid", translateActivation<Sigmoid>},
    {"Softmax", translateSoftmax},
};

}  // namespace

Translator translatorOf(const onnx::NodeProto& node) {
  // An operator of another domain is looked up with that domain as a prefix, so it cannot be
  // mistaken for a standard one of the same name.
  const std::string name = isStandardDomain(node.domain()) ? node.op_type() : node.domain() + "." + node.op_type();
  for (const auto& [known, translator] : translators) {
    if (known == name) return translator;
  }
  throw KBError("the operator '" + name + "' is not supported");
}

}  // namespace quenfold::inferra::onnx_import
