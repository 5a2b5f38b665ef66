#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quenfold::inferra {

/// Examples that each name only the features they have, packed one after another.
struct SparseRows {
  std::size_t width = 0;               ///< Every index is below this.
  std::vector<std::size_t> starts{0};  ///< Where each row's entries start, and where the last row's end.
  std::vector<std::uint32_t> indices;  ///< The feature of each entry, none twice in a row.
  std::vector<float> values;           ///< The value of each entry.

  /// Adds an entry to the row that is being built.
  void add(std::size_t index, float value) {
    indices.push_back(static_cast<std::uint32_t>(index));
    values.push_back(value);
  }
  /// Ends the row that is being built.
  void endRow() { starts.push_back(indices.size()); }
  /// Adds whole rows of the same width.
  void append(const SparseRows& others);

  /// Writes `width` features for each row, with NaN for those that it does not name.
  void spreadInto(std::span<float> dense) const;

  /// @name The rows that have been ended
  /// @{

  /// The number of ended rows, and the feature indices and values of `row`, which must be one of them.
  [[nodiscard]] std::size_t rowCount() const { return starts.size() - 1; }
  [[nodiscard]] std::span<const std::uint32_t> indicesOf(std::size_t row) const {
    return std::span(indices).subspan(starts[row], starts[row + 1] - starts[row]);
  }
  [[nodiscard]] std::span<const float> valuesOf(std::size_t row) const {
    return std::span(values).subspan(starts[row], starts[row + 1] - starts[row]);
  }
  /// @}
};

}  // namespace quenfold::inferra
