/*
 * Sorts 64-bit keys together with their positions and returns only the positions. Many keys are
 * first spread over 256 buckets, whose limits come from a sorted sample, and threads then sort the
 * buckets independently; few keys are sorted as one bucket. Items start in order of row and no
 * step swaps equal keys, which is what makes the order stable.
 */
#include "Tables/KeySort.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include <Kembrik/Random.hpp>

namespace quenfold::ulmoq {
namespace {

struct Item {
  std::uint64_t key;
  Row row;
};

constexpr std::size_t longestInsertionSort = 24;
constexpr int mostRadixBits = 14;
constexpr std::size_t bucketCount = 256;
constexpr std::size_t samplesPerBucket = 16;
using Bucket = std::uint8_t;

void insertionSort(std::span<Item> items) {
  for (std::size_t next = 1; next < items.size(); ++next) {
    const Item item = items[next];
    std::size_t hole = next;
    // Only a greater key is moved, so equal keys keep their order.
    for (; hole > 0 && items[hole - 1].key > item.key; --hole) items[hole] = items[hole - 1];
    items[hole] = item;
  }
}

/// A stable sort by the highest bits in which the keys differ, with about one bin for each item. `spare` is as long.
void radixSort(std::span<Item> items, std::span<Item> spare) {
  if (items.size() <= longestInsertionSort) return insertionSort(items);
  std::uint64_t least = items.front().key;
  std::uint64_t greatest = least;
  for (const Item& item : items) {
    least = std::min(least, item.key);
    greatest = std::max(greatest, item.key);
  }
  const int bits = std::min(static_cast<int>(std::bit_width(items.size())), mostRadixBits);
  // For 100 items with keys from 1000 to 5000, `bits` is 7 and the difference of 4000 takes 12, so
  // `shift` is 5 and there are 126 bins.
  const int shift = std::max(static_cast<int>(std::bit_width(greatest - least)) - bits, 0);
  const auto binOf = [=](const Item& item) { return (item.key - least) >> shift; };

  std::vector<Row> next(((greatest - least) >> shift) + 1);
  for (const Item& item : items) ++next[binOf(item)];
  std::exclusive_scan(next.begin(), next.end(), next.begin(), Row{0});
  for (const Item& item : items) spare[next[binOf(item)]++] = item;
  std::ranges::copy(spare, items.begin());
  if (shift == 0) return;

  Row begin = 0;
  // The scatter has moved each start in `next` to the end of its bin. The keys of a bin lie less
  // than 2^shift apart, so the recursion works on ever fewer bits and ends.
  for (const Row end : next) {
    if (end - begin > longestInsertionSort)
      radixSort(items.subspan(begin, end - begin), spare.subspan(begin, end - begin));
    begin = end;
  }
  // The bins are in order already, so an item passes at most 23 others here.
  insertionSort(items);  // finishes all the short bins at once
}

/// Sorts `items`, and writes their rows from `target` on.
void finishBucket(std::span<Item> items, RawVector<Item>& spare, Row* target) {
  spare.resize(std::max(spare.size(), items.size()));
  radixSort(items, std::span(spare).first(items.size()));
  std::ranges::transform(items, target, &Item::row);
}

RawVector<Bucket> bucketsOf(std::span<const std::uint64_t> keys) {
  kembrik::Random random(0);
  std::vector<std::uint64_t> sample(bucketCount * samplesPerBucket);
  for (std::uint64_t& key : sample) key = keys[random.below(keys.size())];
  std::ranges::sort(sample);
  std::array<std::uint64_t, bucketCount> leastKeys;
  for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) leastKeys[bucket] = sample[bucket * samplesPerBucket];

  return generated<Bucket>(keys.size(), [&leastKeys, keys](std::size_t row) {
    // Finds the last bucket whose least key is not above this key, or bucket 0 for keys below the
    // whole sample. The steps 128, 64 and so on down to 1 add up to 255. Equal keys always share a
    // bucket, which sorting the buckets apart depends on.
    std::size_t bucket = 0;
    for (std::size_t step = bucketCount / 2; step > 0; step /= 2)
      bucket += step * (leastKeys[bucket + step] <= keys[row]);
    return bucket;
  });
}

/// Puts the items into their buckets, in order of row. Returns where each bucket ends.
std::array<Row, bucketCount> distribute(std::span<const std::uint64_t> keys, std::span<Item> items) {
  const RawVector<Bucket> buckets = bucketsOf(keys);
  std::vector<std::array<Row, bucketCount>> places(kembrik::blockCount(keys.size(), rowsPerBlock));
  forEachRow(keys.size(), [&](std::size_t row) { ++places[row / rowsPerBlock][buckets[row]]; });
  // Counts become starts, bucket by bucket and within a bucket block by block, so that earlier
  // rows come first. If two blocks have 3 and 2 items for bucket 0, and 4 and 1 for bucket 1, they
  // start at 0 and 3, then at 5 and 9.
  Row place = 0;
  for (std::size_t bucket = 0; bucket < bucketCount; ++bucket)
    for (auto& block : places) place += std::exchange(block[bucket], place);
  forEachRow(keys.size(), [&](std::size_t row) {
    items[places[row / rowsPerBlock][buckets[row]]++] = {keys[row], static_cast<Row>(row)};
  });
  // The second pass has advanced each start to its end, and the ends of the last block are those
  // of the buckets.
  return places.back();
}

}  // namespace

Rows stableOrder(std::span<const std::uint64_t> keys) {
  Rows order(keys.size());
  std::vector<RawVector<Item>> spares(kembrik::threadCount());
  if (keys.size() <= rowsPerBlock) {
    auto items =
        generated<Item>(keys.size(), [keys](std::size_t row) { return Item{keys[row], static_cast<Row>(row)}; });
    finishBucket(items, spares.front(), order.data());
    return order;
  }
  RawVector<Item> items(keys.size());
  const auto ends = distribute(keys, items);
  kembrik::parallelFor(bucketCount, [&](std::size_t bucket) {
    const Row begin = bucket == 0 ? 0 : ends[bucket - 1];
    finishBucket(std::span(items).subspan(begin, ends[bucket] - begin), spares[kembrik::threadIndex()],
                 order.data() + begin);
  });
  return order;
}

}  // namespace quenfold::ulmoq
