#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <concepts>
#include <cstdint>

#include "Tables/Rows.hpp"

namespace quenfold::ulmoq {

/// A slot for each row, below `count` and the same exactly for equal rows. Not every slot need be used.
struct Slots {
  Rows ofRow;
  std::size_t count;
};

/// How rows are told apart. `prefetch` asks for the memory that `equal` is about to read.
template <class Keys>
concept RowKeys = requires(const Keys& keys, std::size_t row) {
  { keys.hash(row) } -> std::same_as<std::uint64_t>;
  { keys.equal(row, row) } -> std::same_as<bool>;
  keys.prefetch(row);
};

/// An open hash table of rows that many threads fill at once. Which row stands for a key, and in which slot, depends on
/// their timing; which rows share a slot does not.
template <RowKeys Keys>
class SharedIndex {
 public:
  /// Tries ever larger tables: one that is too small fills up early, and one that just suffices stays in the cache.
  [[nodiscard]] static Slots slotsOf(std::size_t rowCount, const Keys& keys) {
    constexpr std::size_t smallTable = std::size_t{1} << 18;
    constexpr std::size_t growth = 8;
    const std::size_t ample = std::bit_ceil(2 * rowCount + 1);
    // Each thread may add one more batch to a table that is half full.
    const std::size_t safe = std::bit_ceil(4 * rowsPerBatch * kembrik::threadCount());
    Slots slots{Rows(rowCount), std::min(ample, std::max(smallTable, safe))};
    while (!SharedIndex(keys, slots.count).fill(slots.ofRow)) slots.count = std::min(ample, slots.count * growth);
    return slots;
  }

 private:
  /// Rows go through each stage this many at a time, so that they wait for memory together.
  static constexpr std::size_t rowsPerBatch = 64;
  /// An entry is the upper half of a hash, and a row.
  static constexpr std::uint64_t tagBits = ~std::uint64_t{noRow};
  static constexpr std::uint64_t vacant = ~std::uint64_t{0};

  SharedIndex(const Keys& keys, std::size_t capacity)
      : keys_(keys), entries_(filled(capacity, vacant)), mask_(capacity - 1) {}

  /// Finds the slot of each row, unless that takes more than half of them.
  bool fill(std::span<Row> slotOfRow) {
    std::atomic<std::size_t> used = 0;
    const auto isCrowded = [&] { return used.load(std::memory_order_relaxed) > entries_.size() / 2; };
    kembrik::parallelBlocks(slotOfRow.size(), rowsPerBlock, [&](std::size_t begin, std::size_t end) {
      for (; begin < end && !isCrowded(); begin += rowsPerBatch)
        if (const std::size_t added = addBatch(begin, slotOfRow.subspan(begin, std::min(rowsPerBatch, end - begin))))
          used.fetch_add(added, std::memory_order_relaxed);
    });
    return !isCrowded();
  }

  /// Finds the slots of the rows from `firstRow` on, and returns how many of them were vacant.
  std::size_t addBatch(std::size_t firstRow, std::span<Row> slots) {
    std::array<std::uint64_t, rowsPerBatch> hashes;
    for (std::size_t item = 0; item < slots.size(); ++item) {
      hashes[item] = keys_.hash(firstRow + item);
      __builtin_prefetch(&entries_[hashes[item] & mask_]);
    }
    for (std::size_t item = 0; item < slots.size(); ++item) {
      const std::uint64_t found = std::atomic_ref(entries_[hashes[item] & mask_]).load(std::memory_order_relaxed);
      keys_.prefetch(found == vacant ? firstRow : static_cast<Row>(found));
    }
    std::size_t added = 0;
    for (std::size_t item = 0; item < slots.size(); ++item) slots[item] = slotOf(firstRow + item, hashes[item], added);
    return added;
  }

  Row slotOf(std::size_t row, std::uint64_t hash, std::size_t& added) {
    const std::uint64_t mine = (hash & tagBits) | row;
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const std::atomic_ref entry(entries_[slot]);
      std::uint64_t found = entry.load(std::memory_order_relaxed);
      const bool isNew = found == vacant && entry.compare_exchange_strong(found, mine, std::memory_order_relaxed);
      added += isNew;
      if (isNew || (((found ^ mine) & tagBits) == 0 && keys_.equal(static_cast<Row>(found), row)))
        return static_cast<Row>(slot);
    }
  }

  const Keys keys_;
  RawVector<std::uint64_t> entries_;
  const std::size_t mask_;
};

template <RowKeys Keys>
[[nodiscard]] Slots hashedSlots(std::size_t rowCount, const Keys& keys) {
  return SharedIndex<Keys>::slotsOf(rowCount, keys);
}

}  // namespace quenfold::ulmoq
