/*
 * Turns the convolution and pooling nodes of an ONNX graph into window operations on pictures. The
 * public functions gather the weights or choose the kind of pooling, `windowOf` builds one axis
 * for the rows and one for the columns, and the finished operation goes through `node.apply` to
 * `node.yield`. Settings that come from attributes pass `setting` before they are cast or divided
 * by, so a bad model fails with a message.
 */
#include "Onnx/Windows.hpp"

#include <algorithm>
#include <utility>

namespace quenfold::inferra::onnx_import {
namespace {

using operations::Pooling;

constexpr std::int64_t greatestSetting = 1 << 15;

// The range is checked before the cast, as a negative number would otherwise become a huge
// unsigned one. Callers pass 1 as `least` for sizes, strides, dilations and groups, which also
// keeps the divisions by `stride` below from dividing by zero, and 0 for padding.
std::uint32_t setting(std::int64_t value, std::int64_t least) {
  require(value >= least && value <= greatestSetting, "a size, stride, padding or group count is out of range");
  return static_cast<std::uint32_t>(value);
}

Tensor pictureInput(const Node& node) {
  const Tensor input = node.tensor(0);
  require(input.rank == 4, "its input does not have channels, rows and columns");
  return input;
}

/// Pads an axis so that the window is centred on every `stride`-th of `length` positions.
void padEvenly(WindowAxis& axis, std::size_t length, bool oddAtTheEnd) {
  // `length` must be at least 1, as the subtraction is unsigned. For length 224, stride 2 and span
  // 7, the last window starts at 222 and ends at 229, so the padding is 5: 2 before and 3 after if
  // the odd one goes to the end, otherwise 3 and 2.
  const std::size_t reach = (length - 1) / axis.stride * axis.stride + axis.span();
  // With a stride above the span, `reach` can fall short of `length`; the maximum then makes the
  // padding 0 instead of letting it wrap.
  const auto padding = static_cast<std::uint32_t>(std::max(reach, length) - length);
  axis.padBefore = (oddAtTheEnd ? padding : padding + 1) / 2;
  axis.padAfter = padding - axis.padBefore;
}

/// Pads an axis further, so that a last window which starts within the tensor need not end there.
void roundUp(WindowAxis& axis, std::size_t length) {
  const std::size_t padded = length + axis.padBefore + axis.padAfter;
  // Rounds the start of the last window up to a multiple of the stride. For length 6, span 3,
  // stride 2 and no padding it is 4, so one more place is padded and three windows fit instead of
  // two.
  const std::size_t lastStart =
      (std::max(padded, axis.span()) - axis.span() + axis.stride - 1) / axis.stride * axis.stride;
  // A window that would start in the padding behind the tensor is dropped, and the axis stays as
  // it was.
  if (lastStart < length + axis.padBefore) {
    axis.padAfter += static_cast<std::uint32_t>(lastStart + axis.span() - padded);
  }
}

Window windowOf(const Node& node, const Integers& sizes) {
  const TensorShape input = node.shapeOf(pictureInput(node));
  const Integers strides = node.integers("strides", {1, 1});
  const Integers dilations = node.integers("dilations", {1, 1});
  // The padding before both axes comes first, then the padding after both, hence `index + 2`
  // below.
  const Integers pads = node.integers("pads", {0, 0, 0, 0});
  const std::string padding = node.attribute("auto_pad") != nullptr ? node.attribute("auto_pad")->s() : "NOTSET";
  const auto along = [&](std::size_t index, std::size_t length) {
    WindowAxis axis{.size = setting(sizes[index], 1),
                    .stride = setting(strides[index], 1),
                    .padBefore = setting(pads[index], 0),
                    .padAfter = setting(pads[index + 2], 0),
                    .dilation = setting(dilations[index], 1)};
    // This replaces the explicit padding. It must come before `roundUp`, which counts the padding
    // already there.
    if (padding.starts_with("SAME")) padEvenly(axis, length, padding == "SAME_UPPER");
    if (node.integer("ceil_mode", 0) != 0) roundUp(axis, length);
    return axis;
  };
  return {along(0, input.height), along(1, input.width)};
}

void translatePool(Node& node, Pooling::Kind kind) {
  // A missing `kernel_shape` becomes two zeros, which `setting` refuses.
  const Window window = windowOf(node, node.integers("kernel_shape", {0, 0}));
  node.yield(node.apply(Pooling{window, kind}, {node.tensor(0)}));
}

}  // namespace

void translateConv(Node& node) {
  Constant filters = node.constant(1);
  require(filters.sizes.size() == 4, "its filters are not two-dimensional");
  const auto filterCount = static_cast<std::size_t>(filters.sizes[0]);
  // Without a third input each filter gets a bias of zero.
  std::vector<float> biases = node.has(2) ? node.constant(2).values : std::vector<float>(filterCount);
  require(biases.size() == filterCount, "it has not one bias for each filter");
  node.yield(node.apply(operations::Convolution{.window = windowOf(node, {filters.sizes[2], filters.sizes[3]}),
                                                .weights = std::move(filters.values),
                                                .biases = std::move(biases),
                                                .groups = setting(node.integer("group", 1), 1)},
                        {node.tensor(0)}));
}

void translateMaxPool(Node& node) { translatePool(node, Pooling::Kind::maximum); }

void translateAveragePool(Node& node) {
  const bool countsPadding = node.integer("count_include_pad", 0) != 0;
  const bool roundsUp = node.integer("ceil_mode", 0) != 0;
  // An absent `pads` counts as four zeros. With zero `pads` the combination is let through, and
  // the pooling below is then the plain average, so places added by rounding up are not counted.
  require(!countsPadding || !roundsUp || node.integers("pads", Integers(4)) == Integers(4),
          "it both rounds its size up and counts its padding, which is not supported");
  translatePool(node, countsPadding && !roundsUp ? Pooling::Kind::averageWithPadding : Pooling::Kind::average);
}

void translateGlobalAveragePool(Node& node) {
  const Tensor input = pictureInput(node);
  const TensorShape shape = node.shapeOf(input);
  // The window is as large as the picture, so each channel gives one average. The sizes come from
  // the shape and not from attributes, so the limit in `setting` does not apply to them.
  const Window whole{{.size = static_cast<std::uint32_t>(shape.height)},
                     {.size = static_cast<std::uint32_t>(shape.width)}};
  node.yield(node.apply(Pooling{whole, Pooling::Kind::average}, {input}));
}

}  // namespace quenfold::inferra::onnx_import
