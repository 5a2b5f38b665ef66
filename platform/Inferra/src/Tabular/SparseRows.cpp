/*
 * Joins sparse rows and spreads them into a dense table; the entries of a row lie between its
 * start and the next one.
 */
#include <algorithm>
#include <limits>

#include <Inferra/SparseRows.hpp>

namespace quenfold::inferra {

void SparseRows::append(const SparseRows& others) {
  // Must run before the entries are inserted, while indices.size() is still the old count. With 5
  // entries here, starts of 0, 2, 3 add 7 and 8.
  for (const std::size_t end : std::span(others.starts).subspan(1)) starts.push_back(indices.size() + end);
  indices.insert(indices.end(), others.indices.begin(), others.indices.end());
  values.insert(values.end(), others.values.begin(), others.values.end());
}

void SparseRows::spreadInto(std::span<float> dense) const {
  // NaN marks cells without an entry as missing, which zero would not.
  std::ranges::fill(dense, std::numeric_limits<float>::quiet_NaN());
  for (std::size_t row = 0; row < rowCount(); ++row)
    for (std::size_t entry = starts[row]; entry < starts[row + 1]; ++entry)
      dense[row * width + indices[entry]] = values[entry];
}

}  // namespace quenfold::inferra
