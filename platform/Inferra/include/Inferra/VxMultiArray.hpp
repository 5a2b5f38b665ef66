#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenfold {

/// What the elements of a `VxMultiArray` are. A code holds the family in its upper half and the bits in its lower.
enum class VxMultiArrayDataType { double_ = 0x10040, float32 = 0x10020, int32 = 0x20020 };

/// An n-dimensional array of numbers. Copies refer to the same elements, so a change shows through all of them.
///
///     VxMultiArray matrix({2, 3}, VxMultiArrayDataType::float32);
///     matrix.setObject(0.5, {1, 2});
///     double last = matrix[5];
///
/// Whatever can fail throws `KBError`.
class VxMultiArray {
 public:
  /// One number for each dimension.
  using Index = std::vector<std::int64_t>;

  /// One dimension of doubles, with no elements.
  VxMultiArray();
  /// Zeros, packed in row-major order. With no dimensions there are no elements.
  /// Throws for a negative extent, or a shape too large to allocate.
  VxMultiArray(Index shape, VxMultiArrayDataType dataType);
  /// An array over the caller's memory, which has to hold every element that `strides`, counted in elements, lead to.
  /// `deallocator` is called once, when the last copy goes or when this constructor throws.
  VxMultiArray(void* dataPointer, Index shape, VxMultiArrayDataType dataType, Index strides,
               std::function<void(void*)> deallocator = {});

  /// The type in which the elements are stored.
  [[nodiscard]] VxMultiArrayDataType dataType() const { return dataType_; }
  /// The extent of each dimension.
  [[nodiscard]] const Index& shape() const { return shape_; }
  /// How many elements lie between neighbours in each dimension.
  [[nodiscard]] const Index& strides() const { return strides_; }
  /// The number of elements.
  [[nodiscard]] std::int64_t count() const { return count_; }
  /// The address of the first element.
  [[nodiscard]] void* dataPointer() const { return elements_.get(); }

  /// @name Elements
  /// @{

  /// A position counts in row-major order, whatever the strides. Each throws for a place outside the shape.
  /// An `int32` array drops the fraction of a number that it is given, and throws if the rest does not fit.
  [[nodiscard]] double objectAtIndexedSubscript(std::int64_t position) const;
  [[nodiscard]] double objectForKeyedSubscript(const Index& index) const;
  [[nodiscard]] double operator[](std::int64_t position) const { return objectAtIndexedSubscript(position); }
  [[nodiscard]] double operator[](const Index& index) const { return objectForKeyedSubscript(index); }
  void setObject(double number, std::int64_t position);
  void setObject(double number, const Index& index);
  /// @}

  /// Whether `other` is this very array, or has the same type, shape and numbers.
  [[nodiscard]] bool isEqual(const VxMultiArray& other) const;
  /// The same as `isEqual`.
  friend bool operator==(const VxMultiArray& left, const VxMultiArray& right) { return left.isEqual(right); }

  /// The type, the shape and the first elements, as in "Double 2 x 2 array [1, 0, 0, 1]".
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }

 private:
  [[nodiscard]] std::int64_t offsetOf(std::int64_t position) const;
  [[nodiscard]] std::int64_t offsetOf(const Index& index) const;
  [[nodiscard]] double read(std::int64_t offset) const;
  void write(std::int64_t offset, double number);

  std::shared_ptr<void> elements_;
  VxMultiArrayDataType dataType_;
  Index shape_;
  std::int64_t count_;
  Index strides_;
};

}  // namespace quenfold
