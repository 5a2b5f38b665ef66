#pragma once

#include "Networks/Kernels.hpp"

/// The kernels that oneDNN generates for this processor. They are made for, and run on, a single thread, so that their
/// results do not depend on how many there are. Making or running one throws `std::bad_alloc` where memory runs out,
/// and `KBError` for oneDNN's other failures.
namespace quenfold::inferra {

[[nodiscard]] Kernel convolutionKernel(const operations::Convolution& convolution, const TensorShape& input,
                                       const TensorShape& result);

[[nodiscard]] Kernel sigmoidKernel(std::size_t size);

}  // namespace quenfold::inferra
