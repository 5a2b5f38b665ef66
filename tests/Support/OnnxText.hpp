#pragma once

#include <string>

namespace quenfold::test {

/// The contents of an ONNX file, from a graph in ONNX's notation: "name (inputs) => (outputs) <constants> {nodes}".
[[nodiscard]] std::string onnxFileOf(const std::string& graph, int operatorSet = 14);

}  // namespace quenfold::test
