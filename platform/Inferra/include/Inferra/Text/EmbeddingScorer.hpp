#pragma once

#include <memory>
#include <span>

#include <Inferra/LinearModel.hpp>
#include <Inferra/Text/Tokenizer.hpp>
#include <Inferra/Text/WordEmbedding.hpp>

namespace quenfold::inferra {

/// Sets `mean` to the mean vector of the tokens that `embedding` knows, as they stand or else in lower case, and
/// returns how many those are. Without any it is all zeros.
std::size_t poolVectors(const WordEmbedding& embedding, const Tokenizer& tokenizer, Tokens tokens,
                        std::span<float> mean);

/// A linear classifier on the mean of word vectors that were made elsewhere.
struct EmbeddingScorer {
  std::shared_ptr<const WordEmbedding> embedding;  ///< Not null. All of it is saved, for words unseen in training.
  LinearModel classifier;                          ///< A feature for each dimension, an output for each label.

  /// Adds each label's score to `scores`.
  void score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const;
  /// Appends the scorer to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, and checks that it scores that many labels.
  [[nodiscard]] static EmbeddingScorer read(kembrik::ArchiveReader& reader, std::size_t labels);
};

}  // namespace quenfold::inferra
