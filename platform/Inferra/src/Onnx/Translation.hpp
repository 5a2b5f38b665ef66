#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <onnx/onnx_pb.h>

#include <Inferra/NetworkGraph.hpp>

/// The parts of the ONNX import. They refuse a file with a `KBError` whose text is a clause.
namespace quenfold::inferra::onnx_import {

using Integers = std::vector<std::int64_t>;

/// Throws unless `holds`.
void require(bool holds, std::string_view problem);

/// A tensor that depends on the image. ONNX sees its axes as batch, channels, rows and columns, or the first `rank` of
/// them.
struct Tensor {
  TensorId id;
  std::int64_t rank;
};

/// A tensor that the file spells out.
struct Constant {
  Integers sizes;
  std::vector<float> values;
};

/// A network on its way from an ONNX file.
struct Translation {
  NetworkGraph graph;
  std::int64_t operatorSet;
  std::int64_t declaredBatch;  ///< The size of the batch that the file was exported with.
  std::size_t weightsLeft;     ///< Nodes can share a constant, so without this a small file could fill the memory.
  std::map<std::string, Tensor> tensors;
  std::map<std::string, const onnx::TensorProto*> constants;

  void define(const std::string& name, Tensor tensor);
  void define(const std::string& name, const onnx::TensorProto& constant);
};

/// One node of the file, with checked access to its attributes and inputs.
class Node {
 public:
  Node(const onnx::NodeProto& node, Translation& translation) : node_(node), translation_(translation) {}

  [[nodiscard]] const Translation& translation() const { return translation_; }

  /// @name Attributes
  /// @{
  [[nodiscard]] const onnx::AttributeProto* attribute(std::string_view name) const;
  [[nodiscard]] std::int64_t integer(std::string_view name, std::int64_t fallback) const;
  [[nodiscard]] float number(std::string_view name, float fallback) const;
  /// As many integers as `fallback` has.
  [[nodiscard]] Integers integers(std::string_view name, Integers fallback) const;
  /// @}

  /// @name Inputs, by position
  /// @{
  [[nodiscard]] int inputCount() const { return node_.input_size(); }
  [[nodiscard]] bool has(int input) const { return input < inputCount() && !node_.input(input).empty(); }
  [[nodiscard]] bool isConstant(int input) const { return translation_.constants.contains(nameOf(input)); }
  [[nodiscard]] Tensor tensor(int input) const;
  [[nodiscard]] const onnx::TensorProto& stored(int input) const;
  [[nodiscard]] Constant constant(int input);
  [[nodiscard]] Integers integerConstant(int input) const;
  /// @}

  [[nodiscard]] TensorShape shapeOf(Tensor tensor) const { return translation_.graph.shapeOf(tensor.id); }
  /// Appends a layer, whose result has the rank of its first input.
  [[nodiscard]] Tensor apply(Operation operation, const std::vector<Tensor>& inputs);
  /// Gives the node's first output its value, a tensor or a stored constant.
  void yield(const auto& result) {
    require(node_.output_size() > 0, "it has no output");
    translation_.define(node_.output(0), result);
  }

 private:
  [[nodiscard]] const std::string& nameOf(int input) const;

  const onnx::NodeProto& node_;
  Translation& translation_;
};

}  // namespace quenfold::inferra::onnx_import
