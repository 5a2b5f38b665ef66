#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace quenfold::inferra {

/// Rows of equally many numbers: one row for each token or feature, one column for each label or dimension.
class Grid {
 public:
  /// A grid of zeros. `width` must be positive.
  Grid(std::size_t rows, std::size_t width) : width_(width), cells_(rows * width) {}
  /// A grid of `cells`, row after row, whose count is a multiple of the positive `width`.
  Grid(std::vector<float> cells, std::size_t width) : width_(width), cells_(std::move(cells)) {}

  /// The number of rows.
  [[nodiscard]] std::size_t size() const { return cells_.size() / width_; }
  /// The length of each row.
  [[nodiscard]] std::size_t width() const { return width_; }

  /// @name One row
  /// @{

  /// The cells of `row`, which must be below `size()`.
  [[nodiscard]] std::span<float> operator[](std::size_t row) { return cells().subspan(row * width_, width_); }
  [[nodiscard]] std::span<const float> operator[](std::size_t row) const {
    return cells().subspan(row * width_, width_);
  }
  /// @}

  /// @name Every number, row after row
  /// @{

  /// Every cell, row after row.
  [[nodiscard]] std::span<float> cells() { return cells_; }
  [[nodiscard]] std::span<const float> cells() const { return cells_; }
  /// @}

 private:
  std::size_t width_;
  std::vector<float> cells_;
};

/// Adds `factor` times `addend` to `sum`, which is as long.
void addScaled(std::span<float> sum, std::span<const float> addend, float factor = 1);

/// The dot product of two vectors of one length, summed in double precision.
[[nodiscard]] double dotProduct(std::span<const float> left, std::span<const float> right);

/// The factor for a sum of `count` unrelated vectors that makes its length independent of the count.
[[nodiscard]] float poolingFactor(std::size_t count);

/// Turns scores, of which there is at least one, into probabilities in proportion to their exponentials.
void normalizeExponentially(std::span<float> scores);

}  // namespace quenfold::inferra
