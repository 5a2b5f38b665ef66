/*
 * Checks shapes and packs elements in row-major order. Both ways to build an array go through
 * elementCount, which bounds the shape before anything is multiplied or allocated by it; gathered
 * then copies strided memory into a packed vector and ends in the constructor.
 */
#include "Values/NdArray.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

#include <fmt/ranges.h>

#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// More elements than any machine holds, and few enough that no offset in bytes overflows.
constexpr std::uint64_t mostElements = std::uint64_t{1} << 36;

std::size_t elementCount(std::span<const std::uint64_t> shape) {
  if (shape.size() > NdArray::mostDimensions)
    throw Error("An array can have at most {} dimensions, not {}.", NdArray::mostDimensions, shape.size());
  std::uint64_t count = 1;
  for (std::uint64_t extent : shape) {
    // Dividing instead of multiplying keeps the test itself from overflowing. Zero extents count
    // as 1 below, so count never becomes 0 here and the other extents stay bounded.
    if (extent > mostElements / count)
      throw Error("An array of shape {} is impossibly large.", fmt::join(shape, " x "));
    count *= std::max<std::uint64_t>(extent, 1);
  }
  return shape.empty() || std::ranges::count(shape, 0) > 0 ? 0 : count;
}

}  // namespace

NdArray::NdArray(std::vector<std::uint64_t> shape, std::vector<double> elements)
    : shape_(std::move(shape)), strides_(shape_.size()), elements_(std::move(elements)) {
  if (elementCount(shape_) != elements_.size())
    throw Error("An array of shape {} cannot hold {} elements.", fmt::join(shape_, " x "), elements_.size());
  std::int64_t stride = 1;
  // Runs from the last axis to the first: shape [2,3,4] gets the strides [12,4,1].
  for (std::size_t axis = shape_.size(); axis-- > 0;) {
    strides_[axis] = stride;
    stride *= static_cast<std::int64_t>(shape_[axis]);
  }
}

NdArray NdArray::gathered(std::span<const std::uint64_t> shape, std::span<const std::int64_t> strides,
                          const double* first) {
  assert(shape.size() == strides.size());
  const std::size_t count = elementCount(shape);
  if (count > 0 && !first) throw Error("Expected the elements of an array, but the pointer is null.");
  for (std::size_t axis = 0; axis < shape.size(); ++axis) {
    // Bounds stride times extent for each axis, so that the offsets summed below cannot overflow.
    // Strides may be negative.
    const auto longest = static_cast<std::int64_t>(mostElements / std::max<std::uint64_t>(shape[axis], 1));
    if (strides[axis] > longest || strides[axis] < -longest)
      throw Error("The stride {} of dimension {} is impossibly large.", strides[axis], axis);
  }

  std::vector<double> elements(count);
  std::vector<std::uint64_t> position(shape.size());
  std::int64_t offset = 0;
  for (double& element : elements) {
    element = first[offset];
    // Counts up like an odometer, last axis first. Shape [2,3] with strides [1,2] visits the
    // offsets 0, 2, 4; then 6 is taken back to 0, and the first axis moves on to 1, 3, 5.
    for (std::size_t axis = shape.size(); axis-- > 0;) {
      offset += strides[axis];
      if (++position[axis] < shape[axis]) break;
      offset -= strides[axis] * static_cast<std::int64_t>(std::exchange(position[axis], 0));
    }
  }
  return {{shape.begin(), shape.end()}, std::move(elements)};
}

}  // namespace quenfold::ulmoq
