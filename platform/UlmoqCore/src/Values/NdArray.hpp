#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quenfold::ulmoq {

/// An immutable n-dimensional array of doubles, packed in row-major order. With no dimensions it has no elements.
class NdArray {
 public:
  static constexpr std::size_t mostDimensions = 64;

  /// Takes packed elements. Throws `Error` unless there are as many as `shape` asks for.
  NdArray(std::vector<std::uint64_t> shape, std::vector<double> elements);

  /// Copies the elements that `strides`, counted in elements from `first`, lead to.
  [[nodiscard]] static NdArray gathered(std::span<const std::uint64_t> shape, std::span<const std::int64_t> strides,
                                        const double* first);

  [[nodiscard]] const std::vector<std::uint64_t>& shape() const { return shape_; }
  [[nodiscard]] const std::vector<std::int64_t>& strides() const { return strides_; }
  [[nodiscard]] const std::vector<double>& elements() const { return elements_; }

 private:
  std::vector<std::uint64_t> shape_;
  std::vector<std::int64_t> strides_;
  std::vector<double> elements_;
};

}  // namespace quenfold::ulmoq
