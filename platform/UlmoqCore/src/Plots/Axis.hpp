#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quenfold::ulmoq::plots {

/// A number on an axis. It is wider than a double, so that no span between two of those overflows or vanishes.
using Quantity = long double;

struct Tick {
  /// How far along the axis it stands, from 0 to 1.
  double position;
  std::string label;
};

/// Intervals of one round width, end to end.
struct Bins {
  Quantity start;
  Quantity width;
  std::size_t count;

  /// At most about `most` bins that cover the range. For whole numbers, each bin holds as many of them.
  [[nodiscard]] static Bins covering(Quantity low, Quantity high, std::size_t most, bool isWhole);

  [[nodiscard]] Quantity edge(std::size_t index) const { return start + width * static_cast<Quantity>(index); }
  /// The bin that holds `number`, or the nearest one.
  [[nodiscard]] std::size_t indexOf(double number) const;
};

/// One side of a chart.
struct Axis {
  Quantity low = 0;
  Quantity high = 1;
  std::vector<Tick> ticks;
  bool hasCategories = false;

  /// From `low` to `high` exactly, with ticks at round numbers.
  [[nodiscard]] static Axis between(Quantity low, Quantity high, bool isWhole);
  /// The same with some room at both ends, even if the range is one number.
  [[nodiscard]] static Axis around(Quantity low, Quantity high, bool isWhole);
  /// From zero to a little above `greatest`.
  [[nodiscard]] static Axis ofCounts(std::size_t greatest);
  [[nodiscard]] static Axis ofBins(const Bins& bins, bool isWhole);
  /// One unit for each name, with its tick in the middle. If `isReversed`, the first comes at the far end.
  [[nodiscard]] static Axis ofCategories(const std::vector<std::string>& names, bool isReversed);

  /// How far along the axis `quantity` lies, from 0 to 1.
  [[nodiscard]] double positionOf(Quantity quantity) const {
    return static_cast<double>((quantity - low) / (high - low));
  }
};

/// A count with commas between its thousands.
[[nodiscard]] std::string countText(std::size_t count);

}  // namespace quenfold::ulmoq::plots
