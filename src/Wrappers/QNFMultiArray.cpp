#include <quenfold/Wrappers/EntryPoints/Values.h>
#include <quenfold/Wrappers/QNFMultiArray.hpp>

#include "Wrappers/Bridge.hpp"

namespace quenfold {

QNFMultiArray::QNFMultiArray(std::int64_t dimensions, const std::uint64_t* shape, const std::int64_t* strides,
                             const double* data)
    : QNFMultiArray(checked<QNFMultiArray>(__QNFCreateMultiArray, nonNegative(dimensions, "number of dimensions"),
                                           shape, strides, data)) {}

std::int64_t QNFMultiArray::dimensions() const { return checked<std::int64_t>(__QNFDimensionCount, *this); }
const std::uint64_t* QNFMultiArray::shape() const { return checked<const std::uint64_t*>(__QNFMultiArrayShape, *this); }
const std::int64_t* QNFMultiArray::strides() const {
  return checked<const std::int64_t*>(__QNFMultiArrayStrides, *this);
}
const double* QNFMultiArray::data() const { return checked<const double*>(__QNFMultiArrayData, *this); }

}  // namespace quenfold
