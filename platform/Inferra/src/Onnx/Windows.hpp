#pragma once

#include "Onnx/Translation.hpp"

/// The operators that slide a window over a picture.
namespace quenfold::inferra::onnx_import {

void translateConv(Node& node);
void translateMaxPool(Node& node);
void translateAveragePool(Node& node);
void translateGlobalAveragePool(Node& node);

}  // namespace quenfold::inferra::onnx_import
