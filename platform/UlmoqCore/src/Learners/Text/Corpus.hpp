#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <Inferra/Text/TextFeatures.hpp>

namespace quenfold::ulmoq {

/// The features that are worth learning, and in how many texts each occurs.
struct Census {
  inferra::FeatureIndex features;
  std::vector<std::uint32_t> textCounts;
};

/// How many features, each with a weight for every label, fit in a few hundred megabytes.
[[nodiscard]] std::size_t affordableFeatures(std::size_t labelCount);

/// Training texts, cut into tokens that somebody else owns.
struct Corpus {
  inferra::Tokenizer tokenizer;
  std::vector<std::vector<std::string_view>> texts;

  /// The features of the texts. If there are more than `most`, the rarest are left out.
  [[nodiscard]] Census census(inferra::FeatureExtractor extract, std::size_t most) const;

  /// The known features of each text.
  [[nodiscard]] std::vector<inferra::FeatureRows> rowsIn(const inferra::FeatureIndex& features,
                                                         inferra::FeatureExtractor extract) const;
};

/// The right answers for a corpus.
struct TextLabels {
  std::size_t count;                  ///< How many different labels there are.
  std::vector<std::uint32_t> ofText;  ///< Each text's.
};

}  // namespace quenfold::ulmoq
