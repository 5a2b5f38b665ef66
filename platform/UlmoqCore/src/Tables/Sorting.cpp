/*
 * Reduces each sortable type to unsigned 64-bit keys, so that one stable key sort serves them all.
 * Numbers are mapped bit by bit, while texts are first ranked among their distinct values.
 * Descending order inverts the keys, and missing cells are kept out of the sort and appended.
 */
#include "Tables/Sorting.hpp"

#include <bit>
#include <cmath>

#include "Tables/Grouping.hpp"
#include "Tables/KeySort.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::uint64_t signBit = std::uint64_t{1} << 63;

std::uint64_t keyOfReal(double real) {
  if (std::isnan(real)) return ~std::uint64_t{0};
  const auto bits = std::bit_cast<std::uint64_t>(real + 0.0);  // adding zero turns a negative zero positive
  // Negative numbers have all bits flipped, so a larger magnitude gives a smaller key; the others
  // get the top bit and land above them.
  return bits & signBit ? ~bits : bits | signBit;
}

/// Sorts blocks side by side, then merges neighbours until one run is left.
template <class Less>
void mergeSort(Rows& rows, const Less& less) {
  Row* const first = rows.data();
  kembrik::parallelBlocks(rows.size(), rowsPerBlock,
                          [&](std::size_t begin, std::size_t end) { std::sort(first + begin, first + end, less); });
  // Sorted runs double in length each round. A last block without a second half has its middle at
  // its end, and the merge leaves it alone.
  for (std::size_t run = rowsPerBlock; run < rows.size(); run *= 2) {
    kembrik::parallelBlocks(rows.size(), 2 * run, [&](std::size_t begin, std::size_t end) {
      std::inplace_merge(first + begin, first + std::min(begin + run, end), first + end, less);
    });
  }
}

/// The rank of each text among the distinct ones, which are all that need comparing.
RawVector<std::uint64_t> ranksOfTexts(const Column& column) {
  const Grouping grouping = groupingOf(column);
  const Column texts = column.take(grouping.firstRows).compacted();
  const TextPool pool = texts.pool().composed();
  Rows order = rowsWhere(texts.size(), [&](std::size_t group) { return !texts.isMissing(group); });
  mergeSort(order,
            [&, codes = texts.codes()](Row first, Row second) { return pool[codes[first]] < pool[codes[second]]; });
  // Missing texts keep rank 0, which `sortedRows` never compares. Texts b, a, b form groups 0, 1
  // with ranks 1, 0, and so get keys 1, 0, 1.
  Rows ranks = filled<Row>(texts.size(), 0);
  forEachRow(order.size(), [&](std::size_t rank) { ranks[order[rank]] = static_cast<Row>(rank); });
  return generated<std::uint64_t>(column.size(), [&](std::size_t row) { return ranks[grouping.groupOfRow[row]]; });
}

}  // namespace

RawVector<std::uint64_t> sortKeysOf(const Column& column) {
  switch (column.type()) {
    case Type::integer:
      return generated<std::uint64_t>(column.size(), [cells = column.integers()](std::size_t row) {
        // Flipping the sign bit puts negative numbers below the others in unsigned order.
        return static_cast<std::uint64_t>(cells[row]) ^ signBit;
      });
    case Type::real:
      return generated<std::uint64_t>(column.size(),
                                      [cells = column.reals()](std::size_t row) { return keyOfReal(cells[row]); });
    case Type::text: return ranksOfTexts(column);
    case Type::undefined: return filled<std::uint64_t>(column.size(), 0);
    default:
      throw Error("Only columns of type Int, Double or String have an order, not one of type {}.",
                  nameOf(column.type()));
  }
}

Rows sortedRows(const Column& column, bool increasing) {
  RawVector<std::uint64_t> keys = sortKeysOf(column);
  // Inverting the keys, rather than reversing the result, leaves equal cells in their row order.
  if (!increasing) forEachRow(keys.size(), [&](std::size_t row) { keys[row] = ~keys[row]; });
  if (column.validity().empty()) return stableOrder(keys);

  const Rows present = rowsWhere(column.size(), [&](std::size_t row) { return !column.isMissing(row); });
  const Rows missing = rowsWhere(column.size(), [&](std::size_t row) { return column.isMissing(row); });
  keys = generated<std::uint64_t>(present.size(), [&](std::size_t index) { return keys[present[index]]; });
  const Rows order = stableOrder(keys);
  // `order` indexes `present`, not the column. For 5, missing, 2, `present` is 0, 2 and `order` is
  // 1, 0, so the result is 2, 0, 1.
  return generated<Row>(column.size(), [&](std::size_t index) {
    return index < order.size() ? present[order[index]] : missing[index - order.size()];
  });
}

}  // namespace quenfold::ulmoq
