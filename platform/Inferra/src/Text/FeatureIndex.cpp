/*
 * Finds the row numbers of 64-bit feature keys in a sorted array. The leading bits of a key select
 * a bucket, and a binary search within that bucket does the rest, which is quick when the keys are
 * spread evenly.
 */
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

#include <Inferra/Text/FeatureIndex.hpp>

namespace quenfold::inferra {

// Five keys have a bit width of 3, so the shift is 61 and there are 8 buckets plus a closing
// bound. The 1 keeps the shift at 63 or less when there are no keys, as shifting by 64 is
// undefined.
FeatureIndex::FeatureIndex(std::vector<std::uint64_t> keys)
    : keys_(std::move(keys)),
      shift_(std::countl_zero(std::uint64_t{keys_.size() | 1})),
      bucketStarts_((std::numeric_limits<std::uint64_t>::max() >> shift_) + 2) {
  // Each count goes one place further on, so that the running sum turns it into the start of the
  // next bucket.
  for (const std::uint64_t key : keys_) ++bucketStarts_[(key >> shift_) + 1];
  std::partial_sum(bucketStarts_.begin(), bucketStarts_.end(), bucketStarts_.begin());
}

FeatureRows FeatureIndex::rowsOf(const FeatureKeys& keys) const {
  FeatureRows rows;
  for (std::size_t group = 0; group < keys.size(); ++group) {
    for (const std::uint64_t key : keys[group]) {
      const std::size_t bucket = key >> shift_;
      const auto end = keys_.begin() + bucketStarts_[bucket + 1];
      const auto found = std::lower_bound(keys_.begin() + bucketStarts_[bucket], end, key);
      // Unknown keys are dropped, but their group is still ended, so groups keep their positions.
      if (found != end && *found == key) rows.add(static_cast<std::uint32_t>(found - keys_.begin()));
    }
    rows.endGroup();
  }
  return rows;
}

void FeatureIndex::write(kembrik::ArchiveWriter& writer) const { writer.writeArray(keys_); }

FeatureIndex FeatureIndex::read(kembrik::ArchiveReader& reader) {
  auto keys = reader.readArray<std::uint64_t>();
  reader.require(std::in_range<std::uint32_t>(keys.size()), "it has too many text features");
  // Equal neighbours fail too: the keys must strictly increase for the search to work and each key
  // to have one row.
  reader.require(std::ranges::adjacent_find(keys, std::greater_equal()) == keys.end(),
                 "its text features are out of order");
  return FeatureIndex(std::move(keys));
}

}  // namespace quenfold::inferra
