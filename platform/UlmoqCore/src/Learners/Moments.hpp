#pragma once

#include <span>

namespace quenfold::ulmoq {

/// Where numbers lie, and how widely.
struct Moments {
  double mean = 0;
  /// The standard deviation, or one if the numbers are all the same.
  double spread = 1;

  [[nodiscard]] double standardized(double number) const { return (number - mean) / spread; }
};

/// The moments of finite numbers of any size. Their squares need not be finite.
[[nodiscard]] Moments momentsOf(std::span<const double> numbers);

}  // namespace quenfold::ulmoq
