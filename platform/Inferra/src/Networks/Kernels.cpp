/*
 * Makes the function that computes each kind of layer. A visitor picks the kernel by the
 * operation's type: convolution and sigmoid have makers elsewhere, and the rest go to the
 * `compute` overloads here. Values lie position by position with the channels of one position side
 * by side, so most overloads fill one such run at a time. The shapes must have passed the graph's
 * checks, as nothing here checks them again.
 */
#include "Networks/Kernels.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Networks/Primitives.hpp"

namespace quenfold::inferra {
namespace {

using namespace operations;

/// The values of a layer's inputs with their shapes, and the room for its result.
struct Operands {
  std::span<const float* const> inputs;
  std::span<const TensorShape> inputShapes;
  float* result;
  TensorShape shape;

  /// The channels of an input at one position.
  const float* at(std::size_t input, std::size_t y, std::size_t x) const {
    // In a tensor 4 wide with 3 channels, row 1 and column 2 start at value (1 * 4 + 2) * 3 = 18.
    return inputs[input] + (y * inputShapes[input].width + x) * inputShapes[input].channels;
  }

  /// Calls `fill(y, x, channels)` for each position of the result.
  void forEachPosition(auto fill) const {
    for (std::size_t y = 0; y < shape.height; ++y) {
      for (std::size_t x = 0; x < shape.width; ++x) {
        fill(y, x, std::span(result + (y * shape.width + x) * shape.channels, shape.channels));
      }
    }
  }
};

void compute(Clamp clamp, const Operands& operands) {
  // A value that is not a number fails both comparisons and passes through unchanged.
  std::transform(operands.inputs[0], operands.inputs[0] + operands.shape.size(), operands.result,
                 [clamp](float value) { return std::min(std::max(value, clamp.low), clamp.high); });
}

void compute(const Scale& scale, const Operands& operands) {
  operands.forEachPosition([&](std::size_t y, std::size_t x, std::span<float> result) {
    const float* values = operands.at(0, y, x);
    for (std::size_t channel = 0; channel < result.size(); ++channel) {
      result[channel] = values[channel] * scale.factors[channel] + scale.offsets[channel];
    }
  });
}

// The first input has the shape of the result; the second may have size 1 along an axis, and its
// values are then repeated there. A second input of 1 by 1 positions thus applies one value to
// each whole channel.
void combine(const Operands& operands, auto operation) {
  const TensorShape& second = operands.inputShapes[1];
  operands.forEachPosition([&](std::size_t y, std::size_t x, std::span<float> result) {
    const float* left = operands.at(0, y, x);
    const float* right = operands.at(1, second.height == 1 ? 0 : y, second.width == 1 ? 0 : x);
    if (second.channels == 1) {
      std::transform(left, left + result.size(), result.begin(), [&](float value) { return operation(value, *right); });
    } else {
      std::transform(left, left + result.size(), right, result.begin(), operation);
    }
  });
}

void compute(Add, const Operands& operands) { combine(operands, std::plus<float>()); }

void compute(Multiply, const Operands& operands) { combine(operands, std::multiplies<float>()); }

/// The first position within the tensor, and the one after the last, that a window covers on its step `step`.
std::pair<std::size_t, std::size_t> covered(const WindowAxis& axis, std::size_t step, std::size_t length) {
  // The start counts from the edge of the padding. With size 3, stride 2, 1 pad before and length
  // 5, steps 0, 1 and 2 cover 0 to 2, 1 to 4 and 3 to 5, ends excluded. Taking the larger value
  // before subtracting keeps the unsigned numbers from wrapping.
  const std::size_t start = step * axis.stride;
  return {std::max<std::size_t>(start, axis.padBefore) - axis.padBefore,
          std::min(start + axis.size - axis.padBefore, length)};
}

void compute(const Pooling& pooling, const Operands& operands) {
  const Window& window = pooling.window;
  operands.forEachPosition([&](std::size_t y, std::size_t x, std::span<float> result) {
    const auto rows = covered(window.vertical, y, operands.inputShapes[0].height);
    const auto columns = covered(window.horizontal, x, operands.inputShapes[0].width);
    // The result itself holds the running maximum or sum, one for each channel.
    const auto fold = [&](float start, auto operation) {
      std::ranges::fill(result, start);
      for (std::size_t row = rows.first; row < rows.second; ++row) {
        for (std::size_t column = columns.first; column < columns.second; ++column) {
          std::transform(result.begin(), result.end(), operands.at(0, row, column), result.begin(), operation);
        }
      }
    };
    if (pooling.kind == Pooling::Kind::maximum) {
      return fold(std::numeric_limits<float>::lowest(), [](float most, float next) { return std::max(most, next); });
    }
    fold(0, std::plus<float>());
    // The plain average leaves padding out of the count, while the other kind counts the whole
    // window. For a 3 by 3 window at a corner with 1 pad, that is 4 against 9.
    const std::size_t count = pooling.kind == Pooling::Kind::average
                                  ? (rows.second - rows.first) * (columns.second - columns.first)
                                  : std::size_t{window.vertical.size} * window.horizontal.size;
    for (float& sum : result) sum /= static_cast<float>(count);
  });
}

void compute(Concatenate, const Operands& operands) {
  operands.forEachPosition([&](std::size_t y, std::size_t x, std::span<float> result) {
    auto next = result.begin();
    for (std::size_t input = 0; input < operands.inputs.size(); ++input) {
      // Channels are innermost, so joining tensors by channel means placing their runs one after
      // another at each position.
      next = std::copy_n(operands.at(input, y, x), operands.inputShapes[input].channels, next);
    }
  });
}

void compute(Upsample, const Operands& operands) {
  operands.forEachPosition([&](std::size_t y, std::size_t x, std::span<float> result) {
    // Halving the coordinates repeats each source position in a 2 by 2 block.
    std::copy_n(operands.at(0, y / 2, x / 2), result.size(), result.begin());
  });
}

void compute(const Reshape&, const Operands& operands) {
  // Reshaping keeps the order of values counted channel by channel, then by row and column, which
  // is not how they lie in memory. With 2 channels and 1 by 3 positions, ordinal 4 is position 1
  // of channel 1, at place 1 * 2 + 1 = 3.
  const auto placeOf = [](std::size_t ordinal, const TensorShape& shape) {
    const std::size_t positions = shape.height * shape.width;
    return ordinal % positions * shape.channels + ordinal / positions;
  };
  for (std::size_t ordinal = 0; ordinal < operands.shape.size(); ++ordinal) {
    operands.result[placeOf(ordinal, operands.shape)] = operands.inputs[0][placeOf(ordinal, operands.inputShapes[0])];
  }
}

void compute(Softmax, const Operands& operands) {
  operands.forEachPosition([&](std::size_t y, std::size_t x, std::span<float> result) {
    const std::span scores(operands.at(0, y, x), result.size());
    const float best = std::ranges::max(scores);
    // Subtracting the best score makes the largest power 1, so large scores do not overflow and
    // the total is not 0. Scores 1000 and 999 give 1 and 0.37, or shares of 0.73 and 0.27.
    std::ranges::transform(scores, result.begin(), [best](float score) { return std::exp(score - best); });
    const float total = std::accumulate(result.begin(), result.end(), 0.0F);
    for (float& share : result) share /= total;
  });
}

struct KernelMaker {
  const std::vector<TensorShape>& inputShapes;
  const TensorShape& shape;

  Kernel operator()(const Convolution& convolution) const {
    return convolutionKernel(convolution, inputShapes.front(), shape);
  }
  Kernel operator()(const Sigmoid&) const { return sigmoidKernel(shape.size()); }
  Kernel operator()(const auto& operation) const {
    // The shapes are copied because the caller's vector may be gone when the kernel runs. The
    // operation is kept by reference, which spares copying its weights but ties the kernel to the
    // place where the operation is stored.
    return [&operation, inputShapes = inputShapes, shape = shape](std::span<const float* const> inputs, float* result) {
      compute(operation, {inputs, inputShapes, result, shape});
    };
  }
};

}  // namespace

Kernel kernelFor(const Operation& operation, const std::vector<TensorShape>& inputs, const TensorShape& result) {
  return std::visit(KernelMaker{inputs, result}, operation);
}

}  // namespace quenfold::inferra
