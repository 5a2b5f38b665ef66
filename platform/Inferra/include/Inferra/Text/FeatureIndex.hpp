#pragma once

#include <cstdint>
#include <vector>

#include <Inferra/Text/Ragged.hpp>
#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// Features of a text in groups. A feature is known by a 64-bit hash of its kind and its letters.
using FeatureKeys = Ragged<std::uint64_t>;

/// Features of a text in groups, each by its row in a model's weights.
using FeatureRows = Ragged<std::uint32_t>;

/// The features that a model knows.
class FeatureIndex {
 public:
  /// Knows `keys`, which rise strictly. The position of each is its row.
  explicit FeatureIndex(std::vector<std::uint64_t> keys);

  /// The number of features.
  [[nodiscard]] std::size_t size() const { return keys_.size(); }
  /// The rows of the known ones among `keys`, in the same groups and order.
  [[nodiscard]] FeatureRows rowsOf(const FeatureKeys& keys) const;

  /// Appends the index to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads and checks what `write` wrote.
  [[nodiscard]] static FeatureIndex read(kembrik::ArchiveReader& reader);

 private:
  std::vector<std::uint64_t> keys_;
  int shift_;                                // leaves the leading bits of a key, which number its bucket
  std::vector<std::uint32_t> bucketStarts_;  // keys are hashes, so a bucket holds about one
};

}  // namespace quenfold::inferra
