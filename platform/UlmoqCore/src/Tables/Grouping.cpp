#include "Tables/Grouping.hpp"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>

#include <Kembrik/Random.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::ulmoq {
namespace {

/// A slot for each row, below `count` and the same exactly for equal rows. Not every slot need be used.
struct Slots {
  Rows ofRow;
  std::size_t count;
};

/// Whether keys below `range` are few enough to be their own slots.
bool fitsSlots(std::uint64_t range, std::size_t rowCount) {
  constexpr std::size_t slotsPerRow = 2;
  return range <= slotsPerRow * rowCount;
}

/// An open hash table of rows that many threads fill at once. Which row stands for a key, and in which slot, depends on
/// their timing; which rows share a slot does not.
class SharedIndex {
 public:
  explicit SharedIndex(std::size_t capacity) : entries_(filled(capacity, vacant)), mask_(capacity - 1) {}

  void prefetch(std::uint64_t hash) const { __builtin_prefetch(&entries_[hash & mask_]); }

  /// The slot of the rows equal to `row`. Counts `added` up if there were none. There must be a vacant slot.
  template <class Equal>
  Row slotOf(std::size_t row, std::uint64_t hash, const Equal& equal, std::size_t& added) {
    const std::uint64_t mine = (hash & tagBits) | row;
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const std::atomic_ref entry(entries_[slot]);
      std::uint64_t found = entry.load(std::memory_order_relaxed);
      if (found == vacant && entry.compare_exchange_strong(found, mine, std::memory_order_relaxed)) {
        ++added;
        return static_cast<Row>(slot);
      }
      if (((found ^ mine) & tagBits) == 0 && equal(static_cast<Row>(found), row)) return static_cast<Row>(slot);
    }
  }

 private:
  /// An entry is the upper half of a hash, and a row.
  static constexpr std::uint64_t tagBits = ~std::uint64_t{noRow};
  static constexpr std::uint64_t vacant = ~std::uint64_t{0};

  RawVector<std::uint64_t> entries_;
  std::size_t mask_;
};

/// Rows are hashed this many at a time, so that their slots are on the way from memory before they are needed.
constexpr std::size_t rowsPerBatch = 64;

/// Fills in the slots, unless that takes more than half of them.
template <class Hash, class Equal>
bool tryHashing(Slots& slots, const Hash& hash, const Equal& equal) {
  SharedIndex index(slots.count);
  std::atomic<std::size_t> used = 0;
  const auto isCrowded = [&] { return used.load(std::memory_order_relaxed) > slots.count / 2; };
  kembrik::parallelBlocks(slots.ofRow.size(), rowsPerBlock, [&](std::size_t begin, std::size_t end) {
    for (std::array<std::uint64_t, rowsPerBatch> hashes; begin < end && !isCrowded(); begin += rowsPerBatch) {
      const std::size_t batch = std::min(rowsPerBatch, end - begin);
      std::size_t added = 0;
      for (std::size_t item = 0; item < batch; ++item) index.prefetch(hashes[item] = hash(begin + item));
      for (std::size_t item = 0; item < batch; ++item)
        slots.ofRow[begin + item] = index.slotOf(begin + item, hashes[item], equal, added);
      if (added > 0) used.fetch_add(added, std::memory_order_relaxed);
    }
  });
  return !isCrowded();
}

/// Tries ever larger tables: one that is too small fills up early, and one that just suffices stays in the cache.
template <class Hash, class Equal>
Slots hashedSlots(std::size_t rowCount, const Hash& hash, const Equal& equal) {
  constexpr std::size_t smallTable = std::size_t{1} << 18;
  constexpr std::size_t growth = 8;
  const std::size_t ample = std::bit_ceil(2 * rowCount + 1);
  // Each thread may add one more batch to a table that is half full.
  const std::size_t safe = std::bit_ceil(4 * rowsPerBatch * kembrik::threadCount());
  Slots slots{Rows(rowCount), std::min(ample, std::max(smallTable, safe))};
  while (!tryHashing(slots, hash, equal)) slots.count = std::min(ample, slots.count * growth);
  return slots;
}

/// The slots of rows that are told apart by a 64-bit `key(row)`.
template <class Key>
Slots keyedSlots(std::size_t rowCount, const Key& key) {
  return hashedSlots(
      rowCount, [=](std::size_t row) { return kembrik::mixed(key(row)); },
      [=](std::size_t first, std::size_t second) { return key(first) == key(second); });
}

/// Numbers the used slots in order of first appearance.
Grouping numbered(Slots slots) {
  Rows& rows = slots.ofRow;
  Rows ofSlot = filled(slots.count, noRow);
  forEachRow(rows.size(), [slotOf = rows.data(), firstOf = ofSlot.data()](std::size_t row) {
    const std::atomic_ref first(firstOf[slotOf[row]]);
    Row known = first.load(std::memory_order_relaxed);
    while (row < known && !first.compare_exchange_weak(known, static_cast<Row>(row), std::memory_order_relaxed)) {
    }
  });
  RawVector<std::uint8_t> isFirst = filled<std::uint8_t>(rows.size(), false);
  forEachRow(slots.count, [&](std::size_t slot) {
    if (ofSlot[slot] != noRow) isFirst[ofSlot[slot]] = true;
  });
  Rows firstRows = rowsWhere(rows.size(), [marks = isFirst.data()](std::size_t row) { return marks[row]; });

  forEachRow(firstRows.size(), [&](std::size_t group) { ofSlot[rows[firstRows[group]]] = static_cast<Row>(group); });
  forEachRow(rows.size(), [&](std::size_t row) { rows[row] = ofSlot[rows[row]]; });
  return {std::move(rows), std::move(firstRows)};
}

Slots integerSlots(std::span<const std::int64_t> integers) {
  const auto key = [integers](std::size_t row) { return static_cast<std::uint64_t>(integers[row]); };
  // Numbers that lie close together lie close to the first, and wide ones soon show that they do not.
  const std::uint64_t reach = integers.size() / 2;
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
  return keyedSlots(reals.size(), [reals](std::size_t row) {
    // Adding zero turns a negative zero positive.
    return std::isnan(reals[row]) ? ~std::uint64_t{0} : std::bit_cast<std::uint64_t>(reals[row] + 0.0);
  });
}

/// Looks at each text of the pool once, however many cells refer to it.
Slots textSlots(const Column& column) {
  const TextPool pool = column.pool().composed();
  const Slots texts = hashedSlots(
      pool.size(), [&](std::size_t code) { return kembrik::hashOf(pool[code]); },
      [&](std::size_t first, std::size_t second) { return pool[first] == pool[second]; });
  const auto slotOf = [&, codes = column.codes(), validity = column.validity()](std::size_t row) {
    return validity.empty() || validity[row] ? texts.ofRow[codes[row]] : 0;
  };
  return {generated<Row>(column.size(), slotOf), texts.count};
}

Slots valueSlots(const Column& column) {
  return hashedSlots(
      column.size(), [&](std::size_t row) { return column[row].hash(); },
      [&](std::size_t first, std::size_t second) { return column[first] == column[second]; });
}

/// Only the slots of present cells mean anything.
Slots presentSlots(const Column& column) {
  switch (column.type()) {
    case Type::integer: return integerSlots(column.integers());
    case Type::real: return realSlots(column.reals());
    case Type::text: return textSlots(column.compacted());
    default: return valueSlots(column);
  }
}

}  // namespace

Grouping groupingOf(const Column& column) {
  if (column.size() == 0) return {};
  Slots slots = presentSlots(column);
  const auto slotOfMissing = static_cast<Row>(slots.count++);
  forEachRow(column.validity().size(), [&](std::size_t row) {
    if (column.isMissing(row)) slots.ofRow[row] = slotOfMissing;
  });
  return numbered(std::move(slots));
}

Grouping intersected(const Grouping& first, const Grouping& second) {
  const std::size_t rowCount = first.groupOfRow.size();
  const std::uint64_t range = first.groupCount() * second.groupCount();
  const auto key = [major = first.groupOfRow.data(), minor = second.groupOfRow.data(),
                    width = second.groupCount()](std::size_t row) { return major[row] * width + minor[row]; };
  return numbered(fitsSlots(range, rowCount) ? Slots{generated<Row>(rowCount, key), range} : keyedSlots(rowCount, key));
}

Grouping groupingOf(std::span<const Column> columns, std::size_t rowCount) {
  if (columns.empty()) return {filled<Row>(rowCount, 0), Rows(rowCount > 0 ? 1 : 0, 0)};
  Grouping grouping = groupingOf(columns.front());
  for (const Column& column : columns.subspan(1))
    if (grouping.groupCount() < rowCount) grouping = intersected(grouping, groupingOf(column));
  return grouping;
}

Members membersOf(std::span<const Row> groupOfRow, std::size_t groupCount, std::span<const std::uint8_t> validity) {
  const auto counts = [&](std::size_t row) { return validity.empty() || validity[row]; };
  Rows sizes = filled<Row>(groupCount, 0);
  for (std::size_t row = 0; row < groupOfRow.size(); ++row) sizes[groupOfRow[row]] += counts(row);
  Members members{.offsets = offsetsOf(groupCount, [&](std::size_t group) { return sizes[group]; })};
  members.rows.resize(members.offsets.back());
  Rows next = generated<Row>(groupCount, [&](std::size_t group) { return members.offsets[group]; });
  for (std::size_t row = 0; row < groupOfRow.size(); ++row)
    if (counts(row)) members.rows[next[groupOfRow[row]]++] = static_cast<Row>(row);
  return members;
}

}  // namespace quenfold::ulmoq
