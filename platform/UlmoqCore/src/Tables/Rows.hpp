#pragma once

#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

#include <Kembrik/Parallel.hpp>

#include "Tables/RawVector.hpp"

/// Row numbers, and the parallel loops that the operations on columns are made of.
namespace quenfold::ulmoq {

using Row = std::uint32_t;
using Rows = RawVector<Row>;

/// Stands for a row that is not there. Taking it gives a missing cell.
inline constexpr Row noRow = std::numeric_limits<Row>::max();

/// The most cells that a column can have.
inline constexpr std::size_t mostRows = std::numeric_limits<std::int32_t>::max() / 2;

/// How many rows a thread takes at a time. Fewer stay on the caller's thread.
inline constexpr std::size_t rowsPerBlock = std::size_t{1} << 15;

/// `count`, if a column can have that many cells. Throws `Error` otherwise.
std::size_t checkedRowCount(std::uint64_t count);

/// Calls `body(row)` for each row below `count`, in parallel.
template <class Body>
void forEachRow(std::size_t count, const Body& body) {
  kembrik::parallelBlocks(count, rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    const Body local = body;  // no store can reach a copy, so its captures stay in registers
    for (std::size_t row = begin; row < end; ++row) local(row);
  });
}

/// In a loop that updates `elements[indices[row]]`, asks for the memory that a later row will need.
template <class Element>
[[gnu::always_inline]] inline void prefetchAhead(const Element* elements, std::span<const Row> indices,
                                                 std::size_t row) {
  constexpr std::size_t distance = 32;
  if (row + distance < indices.size()) __builtin_prefetch(elements + indices[row + distance]);
}

/// `make(row)` for each row below `count`, computed in parallel.
template <class Element, class Make>
[[nodiscard]] RawVector<Element> generated(std::size_t count, const Make& make) {
  RawVector<Element> elements(count);
  forEachRow(count,
             [make, target = elements.data()](std::size_t row) { target[row] = static_cast<Element>(make(row)); });
  return elements;
}

/// `count` times `element`.
template <class Element>
[[nodiscard]] RawVector<Element> filled(std::size_t count, const Element& element) {
  return generated<Element>(count, [element](std::size_t) { return element; });
}

/// For each block of rows, the sum of `weight(row)` over all blocks before it; and last, the total.
template <class Weight>
[[nodiscard]] std::vector<std::uint64_t> sumsBeforeBlocks(std::size_t count, const Weight& weight) {
  std::vector<std::uint64_t> sums(kembrik::blockCount(count, rowsPerBlock) + 1);
  kembrik::parallelBlocks(count, rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    std::uint64_t sum = 0;
    for (std::size_t row = begin; row < end; ++row) sum += weight(row);
    sums[begin / rowsPerBlock + 1] = sum;
  });
  std::partial_sum(sums.begin(), sums.end(), sums.begin());
  return sums;
}

/// Where each of `count` runs of `length(row)` items starts if they follow each other; and last, where they end.
template <class Length>
[[nodiscard]] RawVector<std::uint64_t> offsetsOf(std::size_t count, const Length& length) {
  const std::vector<std::uint64_t> sums = sumsBeforeBlocks(count, length);
  RawVector<std::uint64_t> offsets(count + 1);
  offsets[0] = 0;
  kembrik::parallelBlocks(count, rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    std::uint64_t offset = sums[begin / rowsPerBlock];
    for (std::size_t row = begin; row < end; ++row) offsets[row + 1] = offset += length(row);
  });
  return offsets;
}

/// The rows below `count` for which `keep(row)` holds, in rising order.
template <class Keep>
[[nodiscard]] Rows rowsWhere(std::size_t count, const Keep& keep) {
  const std::vector<std::uint64_t> sums = sumsBeforeBlocks(count, [&](std::size_t row) -> bool { return keep(row); });
  Rows rows(sums.back());
  kembrik::parallelFor(sums.size() - 1, [&](std::size_t block) {
    // Every row is written and only a kept one stays, so there is no branch to guess wrong.
    Row* target = rows.data() + sums[block];
    const Row* end = rows.data() + sums[block + 1];
    for (std::size_t row = block * rowsPerBlock; target != end; ++row) {
      *target = static_cast<Row>(row);
      target += static_cast<bool>(keep(row));
    }
  });
  return rows;
}

}  // namespace quenfold::ulmoq
