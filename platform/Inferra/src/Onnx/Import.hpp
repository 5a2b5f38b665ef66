#pragma once

#include <string>
#include <string_view>

#include <Inferra/ImageNetwork.hpp>

namespace quenfold::inferra {

/// The image network that the bytes of an ONNX file describe. What is damaged or not supported throws a `KBError` that
/// names the file by its `path`, and the node at fault.
[[nodiscard]] ImageNetwork importOnnx(std::string_view contents, const std::string& path);

}  // namespace quenfold::inferra
