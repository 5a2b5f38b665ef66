/*
 * Puts a header with IR version 8 and the chosen operator set before the graph's text, parses both
 * as one model and returns its serialized bytes, or throws std::invalid_argument with the parser's
 * message.
 */
#include "Support/OnnxText.hpp"

#include <stdexcept>

#include <onnx/defs/parser.h>

namespace quenfold::test {

std::string onnxFileOf(const std::string& graph, int operatorSet) {
  const std::string text = R"(<ir_version: 8, opset_import: ["" : )" + std::to_string(operatorSet) + "]> " + graph;
  onnx::ModelProto model;
  const auto status = onnx::OnnxParser::Parse(model, text.c_str());
  if (!status.IsOK()) throw std::invalid_argument(status.ErrorMessage());
  return model.SerializeAsString();
}

}  // namespace quenfold::test
