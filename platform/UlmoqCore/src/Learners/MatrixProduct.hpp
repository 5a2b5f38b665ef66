#pragma once

#include <cstddef>

namespace quenfold::ulmoq {

/// `product` (rows × columns) = `left` × `right` (depth × columns) + `kept` × `product`, all packed row by row. With
/// the layout 'T', `left` is stored transposed. It keeps to the calling thread, whose signals wait while a deep product
/// runs. Throws `std::bad_alloc` where a limit on the address space leaves too little room for the product's own
/// buffers.
void multiply(char layout, std::size_t rows, std::size_t columns, std::size_t depth, const float* left,
              const float* right, float kept, float* product);

}  // namespace quenfold::ulmoq
