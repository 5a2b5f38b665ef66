/*
 * Draws rows by one sequential pass that marks each row, then turns the marks into row numbers.
 * The pass stays on one thread, because each chance depends on the draws before it.
 */
#include "Tables/Sampling.hpp"

#include <cmath>
#include <vector>

#include <Kembrik/Random.hpp>

namespace quenfold::ulmoq {
namespace {

/// Whether each row is drawn. Its chance is the share of the rows left that are still wanted, which makes every sample
/// of the size equally likely.
RawVector<std::uint8_t> draws(std::size_t count, double fraction, std::uint64_t seed) {
  // Phrased as a negation so that a NaN throws too.
  if (!(fraction >= 0 && fraction <= 1)) throw Error("The fraction must be from 0 to 1, but is {}.", fraction);
  auto wanted = static_cast<std::size_t>(std::round(fraction * static_cast<double>(count)));
  kembrik::Random random(seed);
  RawVector<std::uint8_t> drawn(count);
  for (std::size_t row = 0; row < count; ++row) {
    // For 2 of 4 rows the first chance is 2/4. Once `wanted` equals the rows left, each is drawn;
    // at zero, none is, so `wanted` cannot wrap.
    drawn[row] = random.below(count - row) < wanted;
    wanted -= drawn[row];
  }
  return drawn;
}

Rows rowsMarked(std::span<const std::uint8_t> marks, bool mark) {
  return rowsWhere(marks.size(), [=](std::size_t row) { return marks[row] == mark; });
}

}  // namespace

Rows sampledRows(std::size_t count, double fraction, std::uint64_t seed) {
  return rowsMarked(draws(count, fraction, seed), true);
}

Rows keepingEveryClass(const Rows& held, std::span<const std::uint32_t> classes, std::size_t classCount) {
  std::vector<bool> isHeld(classes.size());
  for (const Row row : held) isHeld[row] = true;
  std::vector<bool> isTrained(classCount);
  for (std::size_t row = 0; row < classes.size(); ++row)
    if (!isHeld[row] && classes[row] < classCount) isTrained[classes[row]] = true;
  Rows kept;
  for (const Row row : held) {
    // The first held row of an untrained class is released; marking the class then keeps its later
    // rows held.
    if (classes[row] < classCount && !isTrained[classes[row]])
      isTrained[classes[row]] = true;
    else
      kept.push_back(row);
  }
  return kept;
}

std::pair<Table, Table> randomSplit(const Table& table, double fraction, std::uint64_t seed) {
  // Both halves read the same marks, so each row lands in exactly one.
  const RawVector<std::uint8_t> drawn = draws(table.rowCount(), fraction, seed);
  return {table.take(rowsMarked(drawn, true)), table.take(rowsMarked(drawn, false))};
}

}  // namespace quenfold::ulmoq
