#include "Plots/Axis.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace quenfold::ulmoq::plots {
namespace {

constexpr Quantity mostTicks = 9;
constexpr Quantity roomAtEnds = 0.04L;
/// Numbers with more digits than this before or after the point are written with an exponent.
constexpr int mostPlainDigits = 7;

/// The power of ten of a positive number's first digit.
int exponentOf(Quantity number) { return static_cast<int>(std::floor(std::log10(number) + 1e-9L)); }

/// The least of 1, 2 and 5 times a power of ten that is at least `width`.
Quantity roundWidth(Quantity width, bool isWhole) {
  if (isWhole && width <= 1) return 1;
  const Quantity power = std::pow(10.0L, exponentOf(width));
  for (const int factor : {1, 2, 5})
    if (factor * power >= width) return factor * power;
  return 10 * power;
}

/// Half of the range to show for a single number.
Quantity reachAround(Quantity number, bool isWhole) {
  return std::max(std::abs(number) / 10, isWhole || number == 0 ? 1.0L : 0.0L);
}

std::string withCommas(std::string number) {
  const std::size_t firstDigit = number.starts_with('-');
  for (std::size_t place = std::min(number.find('.'), number.size()); place > firstDigit + 3; place -= 3)
    number.insert(place - 3, ",");
  return number;
}

/// `value` with just the digits that tell it from its neighbours, on an axis that reaches up to `magnitude`.
std::string tickLabel(Quantity value, Quantity step, Quantity magnitude) {
  if (value == 0) return "0";
  const int digits = std::max(exponentOf(magnitude) - exponentOf(step) + 1, 1);
  if (std::abs(exponentOf(magnitude)) > mostPlainDigits) return fmt::format("{:.{}g}", value, digits);
  const std::string plain = fmt::format("{:.{}f}", value, std::max(-exponentOf(step), 0));
  return magnitude >= 10'000 ? withCommas(plain) : plain;
}

}  // namespace

Bins Bins::covering(Quantity low, Quantity high, std::size_t most, bool isWhole) {
  const Quantity span = high > low ? high - low : reachAround(low, isWhole);
  const Quantity width = roundWidth(span / static_cast<Quantity>(most), isWhole);
  const Quantity start = std::floor(low / width) * width - (isWhole ? 0.5L : 0);
  return {start, width, static_cast<std::size_t>(std::max(std::ceil((high - start) / width - 1e-9L), 1.0L))};
}

std::size_t Bins::indexOf(double number) const {
  // A decimal that belongs on an edge can lie just below it as a double.
  const Quantity index = (number - start) / width + 1e-9L;
  return static_cast<std::size_t>(std::clamp(static_cast<double>(index), 0.0, static_cast<double>(count - 1)));
}

Axis Axis::between(Quantity low, Quantity high, bool isWhole) {
  Axis axis{.low = low, .high = high};
  const Quantity step = roundWidth((high - low) / mostTicks, isWhole);
  const Quantity first = std::ceil(low / step);
  for (int index = 0; index <= mostTicks; ++index)
    if (const Quantity value = (first + index) * step; value <= high + step * 1e-9L)
      axis.ticks.push_back({axis.positionOf(value), tickLabel(value, step, std::max(std::abs(low), std::abs(high)))});
  return axis;
}

Axis Axis::around(Quantity low, Quantity high, bool isWhole) {
  const Quantity room = high > low ? (high - low) * roomAtEnds : reachAround(low, isWhole);
  return between(low - room, high + room, isWhole);
}

Axis Axis::ofCounts(std::size_t greatest) {
  return between(0, std::max<Quantity>(greatest, 1) * (1 + 2 * roomAtEnds), true);
}

Axis Axis::ofBins(const Bins& bins, bool isWhole) {
  const Quantity room = bins.count == 1 ? 2 * bins.width : 0;
  return between(bins.start - room, bins.edge(bins.count) + room, isWhole);
}

Axis Axis::ofCategories(const std::vector<std::string>& names, bool isReversed) {
  Axis axis{.high = std::max<Quantity>(names.size(), 1), .hasCategories = true};
  if (isReversed) std::swap(axis.low, axis.high);
  for (const std::string& name : names) axis.ticks.push_back({axis.positionOf(axis.ticks.size() + 0.5L), name});
  return axis;
}

std::string countText(std::size_t count) { return withCommas(std::to_string(count)); }

}  // namespace quenfold::ulmoq::plots
