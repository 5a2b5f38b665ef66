#pragma once

#include <functional>
#include <span>

#include <Inferra/NetworkGraph.hpp>

namespace quenfold::inferra {

/// Computes one layer from the values of its inputs. Several threads can call it at once.
using Kernel = std::function<void(std::span<const float* const> inputs, float* result)>;

/// The kernel of a layer of a checked graph. It may refer to `operation`, which must outlive it.
[[nodiscard]] Kernel kernelFor(const Operation& operation, const std::vector<TensorShape>& inputs,
                               const TensorShape& result);

}  // namespace quenfold::inferra
