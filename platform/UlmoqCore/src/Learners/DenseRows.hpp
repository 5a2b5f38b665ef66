#pragma once

#include <cstddef>
#include <span>

namespace quenfold::ulmoq {

/// A view of examples that lie one after another, each with `width` features, at least one.
struct DenseRows {
  std::span<const float> values;
  std::size_t width = 1;

  [[nodiscard]] std::size_t rowCount() const { return values.size() / width; }
  [[nodiscard]] std::span<const float> row(std::size_t index) const { return values.subspan(index * width, width); }
};

}  // namespace quenfold::ulmoq
