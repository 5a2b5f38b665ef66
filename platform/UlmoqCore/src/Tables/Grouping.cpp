/*
 * Gives rows group numbers in two stages. First each row gets a slot, a number that equal cells
 * share, taken directly from the value where the range is small and otherwise from a hash index.
 * Then `numbered` drops unused slots and renumbers the rest, so the choice of slots does not show
 * in the result. Several columns are grouped one after the other, and `membersOf` leads back from
 * group numbers to rows by a stable sort.
 */
#include "Tables/Grouping.hpp"

#include <atomic>
#include <bit>
#include <cmath>

#include <Kembrik/Random.hpp>
#include <Kembrik/Unicode.hpp>

#include "Tables/KeySort.hpp"
#include "Tables/SharedIndex.hpp"

namespace quenfold::ulmoq {
namespace {

/// Pairs of groups are their own slots as long as there are no more of them than this for each row.
constexpr std::size_t mostPairsPerRow = 2;

/// Rows that are told apart by a 64-bit `word(row)`.
template <class Word>
struct WordKeys {
  Word word;

  [[nodiscard]] std::uint64_t hash(std::size_t row) const { return kembrik::mixed(word(row)); }
  [[nodiscard]] bool equal(std::size_t first, std::size_t second) const { return word(first) == word(second); }
  void prefetch(std::size_t) const {}
};

struct TextKeys {
  TextPool pool;

  [[nodiscard]] std::uint64_t hash(std::size_t code) const { return kembrik::hashOf(pool[code]); }
  [[nodiscard]] bool equal(std::size_t first, std::size_t second) const { return pool[first] == pool[second]; }
  void prefetch(std::size_t code) const {
    const std::string_view text = pool[code];
    __builtin_prefetch(text.data());
    __builtin_prefetch(text.data() + text.size());
  }
};

struct ValueKeys {
  Column column;

  [[nodiscard]] std::uint64_t hash(std::size_t row) const { return column[row].hash(); }
  [[nodiscard]] bool equal(std::size_t first, std::size_t second) const { return column[first] == column[second]; }
  void prefetch(std::size_t) const {}
};

template <class Word>
Slots keyedSlots(std::size_t rowCount, const Word& word) {
  return hashedSlots(rowCount, WordKeys<Word>{word});
}

/// The first row of each slot, or `noRow`.
Rows firstRowsOf(const Slots& slots) {
  Rows firstRows = filled(slots.count, noRow);
  forEachRow(slots.ofRow.size(), [slotOf = std::span(slots.ofRow), firstOf = firstRows.data()](std::size_t row) {
    prefetchAhead(firstOf, slotOf, row);
    // Several threads may meet the same slot. A failed exchange reloads `known`, and the loop ends
    // once a smaller row is there. This needs `noRow` to be greater than every row of the table.
    const std::atomic_ref first(firstOf[slotOf[row]]);
    Row known = first.load(std::memory_order_relaxed);
    while (row < known && !first.compare_exchange_weak(known, static_cast<Row>(row), std::memory_order_relaxed)) {
    }
  });
  return firstRows;
}

/// Numbers the used slots in order of first appearance.
Grouping numbered(Slots slots) {
  Rows& rows = slots.ofRow;
  // Holds first rows now and group numbers later. For the slots 2, 4, 1, 2, the first rows are 2
  // for slot 1, 0 for slot 2 and 1 for slot 4, and the groups become 0, 1, 2, 0.
  Rows ofSlot = firstRowsOf(slots);
  RawVector<std::uint8_t> isFirst = filled<std::uint8_t>(rows.size(), false);
  // Different slots have different first rows, so no two threads write the same mark.
  forEachRow(slots.count, [&](std::size_t slot) {
    if (ofSlot[slot] != noRow) isFirst[ofSlot[slot]] = true;
  });
  Rows firstRows = rowsWhere(rows.size(), [marks = isFirst.data()](std::size_t row) { return marks[row]; });

  // Must come before the next pass, which overwrites the slots in `rows` that this one looks up.
  forEachRow(firstRows.size(), [&](std::size_t group) { ofSlot[rows[firstRows[group]]] = static_cast<Row>(group); });
  forEachRow(rows.size(), [&](std::size_t row) { rows[row] = ofSlot[rows[row]]; });
  return {std::move(rows), std::move(firstRows)};
}

Slots integerSlots(std::span<const std::int64_t> integers) {
  const auto key = [integers](std::size_t row) { return static_cast<std::uint64_t>(integers[row]); };
  // Numbers that lie close together lie close to the first, and wide ones soon show that they do not.
  const std::uint64_t reach = integers.size() / 2;
  // The subtraction wraps, so a number below `lowest` gets a huge slot and fails the test against
  // 2 * reach. For 5, 7, 4, 5, `reach` is 2 and `lowest` is 3, which gives the slots 2, 4, 1, 2
  // out of 5.
  const auto slotOf = [key, lowest = key(0) - reach](std::size_t row) { return key(row) - lowest; };
  std::atomic<bool> areClose = true;
  kembrik::parallelBlocks(integers.size(), rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    if (!areClose) return;
    while (begin < end && slotOf(begin) <= 2 * reach) ++begin;
    if (begin < end) areClose = false;
  });
  return areClose ? Slots{generated<Row>(integers.size(), slotOf), 2 * reach + 1} : keyedSlots(integers.size(), key);
}

Slots realSlots(std::span<const double> reals) {
  // Reals are compared by their bits, once NaNs share one word. That word is itself the pattern of
  // a NaN, so no number collides with it.
  return keyedSlots(reals.size(), [reals](std::size_t row) {
    // Adding zero turns a negative zero positive.
    return std::isnan(reals[row]) ? ~std::uint64_t{0} : std::bit_cast<std::uint64_t>(reals[row] + 0.0);
  });
}

/// Looks at each text of the pool once, however many cells refer to it.
Slots textSlots(const Column& column) {
  const Slots texts = hashedSlots(column.pool().size(), TextKeys{column.pool().composed()});
  // The code of a missing cell is not looked up; its 0 only fills the place until `groupingOf`
  // overwrites it.
  const auto slotOf = [&, codes = column.codes(), validity = column.validity()](std::size_t row) {
    return validity.empty() || validity[row] ? texts.ofRow[codes[row]] : 0;
  };
  return {generated<Row>(column.size(), slotOf), texts.count};
}

/// Only the slots of present cells mean anything.
Slots presentSlots(const Column& column) {
  switch (column.type()) {
    case Type::integer: return integerSlots(column.integers());
    case Type::real: return realSlots(column.reals());
    case Type::text: return textSlots(column.compacted());
    default: return hashedSlots(column.size(), ValueKeys{column});
  }
}

}  // namespace

Grouping groupingOf(const Column& column) {
  // `integerSlots` reads the first cell, so an empty column must not get that far.
  if (column.size() == 0) return {};
  Slots slots = presentSlots(column);
  // One slot past those of the present cells. If nothing is missing it stays unused, and
  // `numbered` drops it.
  const auto slotOfMissing = static_cast<Row>(slots.count++);
  forEachRow(column.validity().size(), [&](std::size_t row) {
    if (column.isMissing(row)) slots.ofRow[row] = slotOfMissing;
  });
  return numbered(std::move(slots));
}

Grouping intersected(const Grouping& first, const Grouping& second) {
  const std::size_t rowCount = first.groupOfRow.size();
  const std::uint64_t range = first.groupCount() * second.groupCount();
  // Unique for each pair, since `minor` is less than `width`: with 3 and 4 groups, the pair 2 and
  // 1 becomes 2 * 4 + 1 = 9 of 12. From 6 rows on, these 12 serve as slots directly; with fewer
  // rows the pairs are hashed.
  const auto key = [major = first.groupOfRow.data(), minor = second.groupOfRow.data(),
                    width = second.groupCount()](std::size_t row) { return major[row] * width + minor[row]; };
  return numbered(range <= mostPairsPerRow * rowCount ? Slots{generated<Row>(rowCount, key), range}
                                                      : keyedSlots(rowCount, key));
}

Grouping groupingOf(std::span<const Column> columns, std::size_t rowCount) {
  if (columns.empty()) return {filled<Row>(rowCount, 0), Rows(rowCount > 0 ? 1 : 0, 0)};
  Grouping grouping = groupingOf(columns.front());
  // Once every row is a group of its own, nothing can be split further, and the remaining columns
  // are not even grouped.
  for (const Column& column : columns.subspan(1))
    if (grouping.groupCount() < rowCount) grouping = intersected(grouping, groupingOf(column));
  return grouping;
}

Members membersOf(std::span<const Row> groupOfRow, std::size_t groupCount, std::span<const std::uint8_t> validity) {
  // The rows that are left out form one more group, which is cut off.
  const auto groups = generated<std::uint64_t>(groupOfRow.size(), [=](std::size_t row) {
    return validity.empty() || validity[row] ? groupOfRow[row] : groupCount;
  });
  Members members{.offsets = RawVector<std::uint64_t>(groupCount + 1), .rows = stableOrder(groups)};
  // Each place writes the offsets of the groups that start there, and of empty groups just before
  // them, so each offset is written once. The groups 1, 0, 1 with a count of 3 give the rows 1, 0,
  // 2 and the offsets 0, 1, 3, 3.
  forEachRow(groups.size() + 1, [&](std::size_t place) {
    const std::size_t first = place == 0 ? 0 : groups[members.rows[place - 1]] + 1;
    const std::size_t last = place == groups.size() ? groupCount : groups[members.rows[place]];
    for (std::size_t starting = first; starting <= last; ++starting) members.offsets[starting] = place;
  });
  members.rows.resize(members.offsets.back());
  return members;
}

}  // namespace quenfold::ulmoq
