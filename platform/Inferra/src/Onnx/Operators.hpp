#pragma once

#include "Onnx/Translation.hpp"

namespace quenfold::inferra::onnx_import {

/// Appends the layers that do the work of a node, and defines its output.
using Translator = void (*)(Node& node);

/// The translator of a node's operator. Refuses, by its name, an operator that has none.
[[nodiscard]] Translator translatorOf(const onnx::NodeProto& node);

/// Whether `domain` is that of the standard's own operators.
[[nodiscard]] inline bool isStandardDomain(std::string_view domain) { return domain.empty() || domain == "ai.onnx"; }

}  // namespace quenfold::inferra::onnx_import
