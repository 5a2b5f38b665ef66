#pragma once

#include <cstdint>
#include <vector>

#include <Inferra/Text/SparseWeights.hpp>
#include <Inferra/Text/TextFeatures.hpp>

namespace quenfold::inferra {

/// A linear-chain conditional random field, which labels each token.
struct TagChain {
  FeatureIndex features;  ///< The known `tokenFeatures`. They also tell where a sentence starts and ends.
  SparseWeights weights;  ///< A row for each of them.
  Grid transitions;       ///< The score of the column's label right after the row's.

  /// The most probable sequence of labels, as their numbers.
  [[nodiscard]] std::vector<std::uint32_t> bestPath(const Tokenizer& tokenizer, Tokens tokens) const;
  /// Appends the field to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, and checks that it has that many labels.
  [[nodiscard]] static TagChain read(kembrik::ArchiveReader& reader, std::size_t labels);
};

}  // namespace quenfold::inferra
