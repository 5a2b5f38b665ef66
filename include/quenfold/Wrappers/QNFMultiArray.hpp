#pragma once

#include <cstdint>

#include <quenfold/Wrappers/EntryPoints/Handles.h>
#include <quenfold/Wrappers/_CoreObject.hpp>

namespace quenfold {

/// An n-dimensional array of doubles in the core. The pointers that it gives out live as long as it does.
class QNFMultiArray : public _CoreObject<uq_ndarray, __QNFDestroyMultiArray> {
 public:
  using _CoreObject::_CoreObject;

  /// A copy of the elements that `strides`, counted in elements from `data`, lead to.
  /// `shape` and `strides` hold one number for each dimension.
  QNFMultiArray(std::int64_t dimensions, const std::uint64_t* shape, const std::int64_t* strides, const double* data);

  /// The number of dimensions.
  [[nodiscard]] std::int64_t dimensions() const;
  /// The extent of each dimension.
  [[nodiscard]] const std::uint64_t* shape() const;
  /// The stride of each dimension, in elements.
  [[nodiscard]] const std::int64_t* strides() const;
  /// The elements, packed in row-major order.
  [[nodiscard]] const double* data() const;
};

}  // namespace quenfold
