#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// The size of a tensor. A network works on one example at a time, and a plain vector has one row and one column.
/// In memory the channels come last: the value at (y, x, channel) has the index (y * width + x) * channels + channel.
struct TensorShape {
  std::size_t channels = 1;  ///< The values at each position.
  std::size_t height = 1;    ///< The rows.
  std::size_t width = 1;     ///< The columns.

  /// The number of values.
  [[nodiscard]] std::size_t size() const { return channels * height * width; }
  /// Compares every field.
  friend bool operator==(const TensorShape&, const TensorShape&) = default;
};

/// How a window slides along one axis.
struct WindowAxis {
  std::uint32_t size = 1;       ///< The positions that it looks at.
  std::uint32_t stride = 1;     ///< How far it moves.
  std::uint32_t padBefore = 0;  ///< How far it starts before the tensor; less than its `span`.
  std::uint32_t padAfter = 0;   ///< How far it may reach beyond the tensor; less than its `span`.
  std::uint32_t dilation = 1;   ///< The distance between the positions.

  /// The distance that it covers, from its first position to its last.
  [[nodiscard]] std::size_t span() const { return std::size_t{size - 1} * dilation + 1; }
};

/// A sliding window.
struct Window {
  WindowAxis vertical;    ///< Down the rows.
  WindowAxis horizontal;  ///< Along the columns.

  /// A square window of an odd `size`, padded so that it is centred on every `stride`-th position.
  [[nodiscard]] static Window centred(std::uint32_t size, std::uint32_t stride = 1) {
    const WindowAxis axis{.size = size, .stride = stride, .padBefore = size / 2, .padAfter = size / 2};
    return {axis, axis};
  }
};

/// What a layer can do. Each takes one tensor unless it says otherwise.
namespace operations {

/// Filters a tensor that is padded with zeros. On a vector, with the default window, it is a dense layer.
struct Convolution {
  Window window;               ///< The filters' extent.
  std::vector<float> weights;  ///< By output channel, then input channel of its group, then row, then column.
  std::vector<float> biases;   ///< One for each output channel.
  std::uint32_t groups = 1;    ///< The channels are divided into this many groups, which do not see each other.
};

/// Keeps every value within bounds. With the default bounds it is a rectifier.
struct Clamp {
  float low = 0;                                   ///< The least result.
  float high = std::numeric_limits<float>::max();  ///< The greatest result.
};

/// The logistic function of every value.
struct Sigmoid {};

/// Multiplies and then shifts every value, by channel.
struct Scale {
  std::vector<float> factors;  ///< One for each channel.
  std::vector<float> offsets;  ///< One for each channel.
};

/// The sum of two tensors. The second is repeated along each axis on which it has the size 1.
struct Add {};

/// The product of two tensors, the second being repeated as for `Add`.
struct Multiply {};

/// Sums up each channel within a window, which is not dilated.
struct Pooling {
  /// How a window is summed up.
  enum class Kind {
    maximum,            ///< Its greatest value.
    average,            ///< The mean of the values that lie within the tensor.
    averageWithPadding  ///< Their sum, divided by the window's size.
  };
  Window window;              ///< What is summed up.
  Kind kind = Kind::maximum;  ///< How.
};

/// Joins the channels of any number of tensors that have the same rows and columns.
struct Concatenate {};

/// Doubles the rows and the columns by repeating each.
struct Upsample {};

/// Gives the values another shape, counting them channel by channel, and row by row within a channel.
struct Reshape {
  TensorShape shape;  ///< Of the same size as the tensor's.
};

/// Turns the channels at each position into probabilities.
struct Softmax {};

}  // namespace operations

/// Any operation. Files rely on the order.
using Operation = std::variant<operations::Convolution, operations::Clamp, operations::Sigmoid, operations::Scale,
                               operations::Add, operations::Multiply, operations::Pooling, operations::Concatenate,
                               operations::Upsample, operations::Reshape, operations::Softmax>;

/// Numbers the tensors of a graph: the input is 0, and each layer's result takes the next number.
using TensorId = std::uint32_t;

/// The description of a feed-forward network. It is checked as it grows, so every graph can be run, and within bounds
/// of memory and time.
///
///     NetworkGraph graph({.channels = 3, .height = 192, .width = 256});
///     TensorId edges = graph.add(operations::Convolution{Window::centred(3), weights, biases}, {graph.input});
///     Network network(graph, {graph.add(operations::Clamp{}, {edges})});
class NetworkGraph {
 public:
  /// One step of the network.
  struct Layer {
    Operation operation;           ///< What it does.
    std::vector<TensorId> inputs;  ///< To which earlier tensors.
  };

  /// The tensor that the caller supplies.
  static constexpr TensorId input = 0;

  /// A graph without layers. Throws `KBError` if the shape is empty or absurdly large.
  explicit NetworkGraph(const TensorShape& inputShape);

  /// Appends a layer and returns its result. If the layer does not fit its inputs, or makes the network absurdly large,
  /// it throws a `KBError` whose text is a clause ("a layer ...") and leaves the graph as it was.
  TensorId add(Operation operation, std::vector<TensorId> inputs);

  /// The layers, in order. The one at index i makes the tensor i + 1.
  [[nodiscard]] const std::vector<Layer>& layers() const { return layers_; }
  /// Whether `tensor` is the input or a layer's result.
  [[nodiscard]] bool contains(TensorId tensor) const { return tensor < shapes_.size(); }
  /// The shape of a tensor. Throws as `add` does if there is no such tensor.
  [[nodiscard]] TensorShape shapeOf(TensorId tensor) const;

  /// Appends the graph to an archive.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, checking it as `add` does. Throws the reader's error.
  [[nodiscard]] static NetworkGraph read(kembrik::ArchiveReader& reader);

 private:
  std::vector<Layer> layers_;
  std::vector<TensorShape> shapes_;
  double valueCount_ = 0;
  double work_ = 0;
};

}  // namespace quenfold::inferra
