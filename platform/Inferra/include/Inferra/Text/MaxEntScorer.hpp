#pragma once

#include <cstdint>
#include <vector>

#include <Inferra/Text/SparseWeights.hpp>
#include <Inferra/Text/TextFeatures.hpp>

namespace quenfold::inferra {

/// One entry of a sparse vector.
struct Term {
  std::uint32_t row;  ///< The feature.
  float value;        ///< How strongly the text has it.
};

/// Turns a text's `nGramFeatures` into a tf-idf vector.
struct TermWeighting {
  FeatureIndex features;        ///< The known n-grams.
  std::vector<float> rarities;  ///< For each, its inverse document frequency.

  /// The length of a vector: the n-grams, then one constant entry for the intercepts.
  [[nodiscard]] std::size_t dimension() const { return features.size() + 1; }
  /// The vector of a text. Counts go in by their logarithms, and words and characters weigh the same.
  [[nodiscard]] std::vector<Term> termsOf(const FeatureKeys& nGrams) const;
};

/// Maximum entropy: multinomial logistic regression on a text's tf-idf vector.
struct MaxEntScorer {
  TermWeighting weighting;  ///< Makes the vector.
  SparseWeights weights;    ///< A row for each of its entries.

  /// Adds each label's score to `scores`.
  void score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const;
  /// Appends the scorer to a payload.
  void write(kembrik::ArchiveWriter& writer) const;
  /// Reads what `write` wrote, and checks that it scores that many labels.
  [[nodiscard]] static MaxEntScorer read(kembrik::ArchiveReader& reader, std::size_t labels);
};

}  // namespace quenfold::inferra
