/*
 * Finds the mean and standard deviation of numbers scaled to lie from -1 to 1, so that no square
 * overflows.
 */
#include "Learners/Moments.hpp"

#include <algorithm>
#include <cmath>

namespace quenfold::ulmoq {

Moments momentsOf(std::span<const double> numbers) {
  if (numbers.empty()) return {};
  const auto [least, most] = std::ranges::minmax(numbers);
  // Halved before subtracting: from -1e308 to 1e308 this is 1e308, where the plain difference
  // would be infinite.
  const double unit = most / 2 - least / 2;
  if (!std::isnormal(unit)) return {.mean = least};

  const double middle = least + unit;
  const auto count = static_cast<double>(numbers.size());
  double mean = 0;
  for (const double number : numbers) mean += (number - middle) / unit;
  mean /= count;
  double squares = 0;
  for (const double number : numbers) squares += std::pow((number - middle) / unit - mean, 2);
  return {middle + mean * unit, std::sqrt(squares / count) * unit};
}

}  // namespace quenfold::ulmoq
