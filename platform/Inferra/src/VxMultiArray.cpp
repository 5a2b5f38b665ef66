/*
 * Holds an array of doubles, floats or 32-bit integers, in zeroed memory of its own or around a
 * caller's, and reads and writes its elements as doubles. Each access first turns a position or an
 * index into an offset through the strides, and then `read` or `write` applies the element type.
 * Strides and offsets count elements, not bytes.
 */
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <Inferra/VxMultiArray.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold {
namespace {

using Index = VxMultiArray::Index;

// At 8 bytes an element this comes to 2^39 bytes, so sizes in bytes stay far from overflowing 64
// bits.
constexpr std::int64_t mostElements = std::int64_t{1} << 36;
constexpr std::int64_t mostElementsDescribed = 10;

struct ElementForm {
  const char* name;
  std::size_t bytes;
};

ElementForm formOf(VxMultiArrayDataType dataType) {
  switch (dataType) {
    case VxMultiArrayDataType::double_: return {"Double", sizeof(double)};
    case VxMultiArrayDataType::float32: return {"Float32", sizeof(float)};
    case VxMultiArrayDataType::int32: return {"Int32", sizeof(std::int32_t)};
  }
  // Reached if a number that is no enumerator was cast to the type.
  throw KBError(fmt::format("There is no array data type with the code {}.", static_cast<int>(dataType)));
}

// The number of elements, which is 0 for a shape without axes or with an extent of zero. Throws if
// an extent is negative or the limit is passed.
std::int64_t countOf(const Index& shape) {
  std::int64_t room = 1;  // leaves out the extents of zero, as the strides do
  for (std::int64_t extent : shape) {
    // Dividing the limit avoids a product that could overflow, and `room` is at least 1. Since an
    // extent of zero counts as one, {0, 2^40} is refused although it would hold nothing; this
    // keeps the strides within range as well.
    if (extent < 0 || extent > mostElements / room)
      throw KBError(fmt::format("An array cannot have the shape {}.", shape));
    room *= std::max<std::int64_t>(extent, 1);
  }
  // The test for no axes comes first, as `min` needs at least one extent.
  return shape.empty() || std::ranges::min(shape) == 0 ? 0 : room;
}

// Strides for elements that lie without gaps, the last axis closest: {2, 3, 4} gives {12, 4, 1},
// and {2, 0, 4} gives {4, 4, 1}.
Index packedStrides(const Index& shape) {
  Index strides(shape.size(), 1);
  for (std::size_t axis = shape.size(); axis-- > 1;)
    strides[axis - 1] = strides[axis] * std::max<std::int64_t>(shape[axis], 1);
  return strides;
}

std::int32_t truncated(double number) {
  using Limits = std::numeric_limits<std::int32_t>;
  // The bounds lie one beyond the limits because the fraction is cut off: 2147483647.9 still fits,
  // as 2147483647. NaN fails both comparisons and throws.
  if (number > Limits::min() - 1.0 && number < Limits::max() + 1.0) return static_cast<std::int32_t>(number);
  throw KBError(fmt::format("The number {} does not fit into an array of 32-bit integers.", number));
}

}  // namespace

VxMultiArray::VxMultiArray() : VxMultiArray({0}, VxMultiArrayDataType::double_) {}

// The count and strides come from `shape_`, because `shape` has been moved from; `shape_` must
// therefore be declared before them.
VxMultiArray::VxMultiArray(Index shape, VxMultiArrayDataType dataType)
    : dataType_(dataType), shape_(std::move(shape)), count_(countOf(shape_)), strides_(packedStrides(shape_)) {
  // At least one element is requested, since `calloc` may return null for a size of zero and that
  // would pass for a lack of memory.
  elements_.reset(std::calloc(std::max<std::size_t>(count_, 1), formOf(dataType).bytes), std::free);
  if (!elements_) throw KBError(fmt::format("There is not enough memory for an array of the shape {}.", shape_));
}

// Without a deallocator the caller keeps ownership, and the memory must outlive its use here. With
// one, it runs even if a check in the body throws, because `elements_` is already built by then.
VxMultiArray::VxMultiArray(void* dataPointer, Index shape, VxMultiArrayDataType dataType, Index strides,
                           std::function<void(void*)> deallocator)
    : elements_(
          dataPointer, deallocator ? std::move(deallocator) : [](void*) {}),
      dataType_(dataType),
      shape_(std::move(shape)),
      count_(countOf(shape_)),
      strides_(std::move(strides)) {
  if (strides_.size() != shape_.size())
    throw KBError(fmt::format("The strides {} do not suit the shape {}.", strides_, shape_));
  if (!dataPointer && count_ > 0) throw KBError("An array with elements needs their address.");
}

double VxMultiArray::objectAtIndexedSubscript(std::int64_t position) const { return read(offsetOf(position)); }
double VxMultiArray::objectForKeyedSubscript(const Index& index) const { return read(offsetOf(index)); }
void VxMultiArray::setObject(double number, std::int64_t position) { write(offsetOf(position), number); }
void VxMultiArray::setObject(double number, const Index& index) { write(offsetOf(index), number); }

// Compares by position, so arrays with different strides can be equal.
bool VxMultiArray::isEqual(const VxMultiArray& other) const {
  if (dataType_ != other.dataType_ || shape_ != other.shape_) return false;
  if (elements_ == other.elements_ && strides_ == other.strides_) return true;
  for (std::int64_t position = 0; position < count_; ++position)
    if ((*this)[position] != other[position]) return false;
  return true;
}

std::string VxMultiArray::description() const {
  std::vector<std::string> shown;
  for (std::int64_t position = 0; position < std::min(count_, mostElementsDescribed); ++position) {
    const double number = (*this)[position];
    // Printed as a `float`, 0.1 stays "0.1"; as a `double` it would show the digits of its
    // rounding error.
    shown.push_back(dataType_ == VxMultiArrayDataType::float32 ? fmt::to_string(static_cast<float>(number))
                                                               : fmt::to_string(number));
  }
  if (count_ > mostElementsDescribed) shown.emplace_back("...");
  return fmt::format("{} {} array [{}]", formOf(dataType_).name, fmt::join(shape_, " x "), fmt::join(shown, ", "));
}

std::int64_t VxMultiArray::offsetOf(std::int64_t position) const {
  if (position < 0 || position >= count_)
    throw KBError(fmt::format("The position {} lies outside an array of {} elements.", position, count_));
  std::int64_t offset = 0;
  // Peels off one axis at a time, the last first. With the shape {2, 3} and the strides {8, 1},
  // position 4 gives 1 * 1, then 1 * 8, so 9. No extent is zero here, since the check above
  // refuses every position in an empty array.
  for (std::size_t axis = shape_.size(); axis-- > 0; position /= shape_[axis])
    offset += position % shape_[axis] * strides_[axis];
  return offset;
}

std::int64_t VxMultiArray::offsetOf(const Index& index) const {
  const auto isInside = [](std::int64_t place, std::int64_t extent) { return place >= 0 && place < extent; };
  // `equal` also fails if the number of axes differs. The count is tested for the shape without
  // axes, which an empty index would match.
  if (count_ == 0 || !std::ranges::equal(index, shape_, isInside))
    throw KBError(fmt::format("The index {} lies outside an array of the shape {}.", index, shape_));
  std::int64_t offset = 0;
  for (std::size_t axis = 0; axis < index.size(); ++axis) offset += index[axis] * strides_[axis];
  return offset;
}

// A `double` holds every `float` and 32-bit integer exactly, so reading loses nothing.
double VxMultiArray::read(std::int64_t offset) const {
  switch (dataType_) {
    case VxMultiArrayDataType::float32: return static_cast<const float*>(dataPointer())[offset];
    case VxMultiArrayDataType::int32: return static_cast<const std::int32_t*>(dataPointer())[offset];
    default: return static_cast<const double*>(dataPointer())[offset];
  }
}

// May lose precision: 2.7 is stored as 2 among integers. A number that does not fit there throws
// and leaves the element as it was.
void VxMultiArray::write(std::int64_t offset, double number) {
  switch (dataType_) {
    case VxMultiArrayDataType::float32: static_cast<float*>(dataPointer())[offset] = static_cast<float>(number); break;
    case VxMultiArrayDataType::int32: static_cast<std::int32_t*>(dataPointer())[offset] = truncated(number); break;
    default: static_cast<double*>(dataPointer())[offset] = number;
  }
}

}  // namespace quenfold
