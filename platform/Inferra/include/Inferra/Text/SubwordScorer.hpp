#pragma once

#include <vector>

#include <Inferra/Text/Grid.hpp>
#include <Inferra/Text/TextFeatures.hpp>

namespace quenfold::inferra {

/// A linear classifier on pooled word vectors, each the sum of the vectors of the word's subwords.
///
/// A static embedding gives a word the same vector everywhere. A dynamic one lengthens it by a part that depends on the
/// words on either side, so it can tell "not good" from "good" and "dog bites man" from "man bites dog".
struct SubwordScorer {
  /// The vectors of one text.
  struct Encoding {
    Grid words;                 ///< For each token, its vector before pooling.
    std::vector<float> pooled;  ///< The text's vector, which ends in a constant 1.
  };

  FeatureIndex features;  ///< The known `subwordFeatures`.
  Grid vectors;           ///< A row for each of them.
  bool isDynamic;         ///< Whether context is mixed in.
  Grid classifier;        ///< A row for each entry of a pooled vector, a column for each label.

  /// The length of a pooled vector.
  [[nodiscard]] std::size_t pooledSize() const { return vectors.width() * (isDynamic ? 2 : 1) + 1; }
  /// The vectors of a text, given the rows of each token's subwords.
  [[nodiscard]] Encoding encode(const FeatureRows& subwords) const;

  /// Adds each label's score to `scores`.
  void score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const;
  /// Appends the scorer to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, and checks that it scores that many labels.
  [[nodiscard]] static SubwordScorer read(kembrik::ArchiveReader& reader, std::size_t labels);
};

/// How far the vectors of a word's neighbours are turned round, one each way, before they are mixed with its own. That
/// tells left from right without any weights.
[[nodiscard]] constexpr std::size_t contextTurn(std::size_t dimension) { return dimension / 3; }

/// Adds `addend`, turned round so that it starts with its entry at `start`, to `sum`, which is as long.
void addRotated(std::span<float> sum, std::span<const float> addend, std::size_t start);

}  // namespace quenfold::inferra
