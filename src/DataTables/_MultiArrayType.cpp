/*
 * Holds a multi-dimensional array whose elements are doubles, whatever type it was made from, so
 * that the conversion to the core can pass its data pointer on as `const double*`. Arrays from the
 * core come in as views that already have that type and skip the conversion.
 */
#include <quenfold/DataTables/VxDataValue.hpp>

namespace quenfold {
namespace {

VxMultiArray asDoubles(const VxMultiArray& source) {
  if (source.dataType() == VxMultiArrayDataType::double_) return source;
  // Only the shape is carried over, so the target has strides of its own. Elements are then
  // written by flat position: a 2 by 3 array fills positions 0 to 5.
  VxMultiArray target(source.shape(), VxMultiArrayDataType::double_);
  auto* elements = static_cast<double*>(target.dataPointer());
  for (std::int64_t position = 0; position < source.count(); ++position) elements[position] = source[position];
  return target;
}

/// An array over the elements of `array`, which it keeps alive.
VxMultiArray viewOf(const QNFMultiArray& array) {
  const std::int64_t dimensions = array.dimensions();
  const std::uint64_t* shape = array.shape();
  const std::int64_t* strides = array.strides();
  // The deleter frees nothing. Its captured copy of `array` is what keeps the pointer valid for as
  // long as the view exists.
  return VxMultiArray(const_cast<double*>(array.data()), VxMultiArray::Index(shape, shape + dimensions),
                      VxMultiArrayDataType::double_, VxMultiArray::Index(strides, strides + dimensions),
                      [array](void*) {});
}

}  // namespace

_MultiArrayType::_MultiArrayType(const VxMultiArray& array) : contents_(asDoubles(array)) {}

_MultiArrayType::_MultiArrayType(const std::vector<std::int64_t>& shape)
    : contents_(shape, VxMultiArrayDataType::double_) {}

std::optional<_MultiArrayType> _MultiArrayType::from(const VxDataValue& cell) { return cell.multiArrayValue(); }

std::optional<_MultiArrayType> _MultiArrayType::from(const QNFFeatureValue& value) {
  return _attempt([&] { return _MultiArrayType(viewOf(value.multiArrayValue())); });
}

VxDataValue _MultiArrayType::dataValue() const { return *this; }

QNFFeatureValue _MultiArrayType::featureValue() const {
  const std::vector<std::uint64_t> shape(contents_.shape().begin(), contents_.shape().end());
  return QNFFeatureValue(QNFMultiArray(std::ssize(shape), shape.data(), contents_.strides().data(),
                                       static_cast<const double*>(contents_.dataPointer())));
}

}  // namespace quenfold
