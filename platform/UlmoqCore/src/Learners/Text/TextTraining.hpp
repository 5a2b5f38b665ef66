#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <Inferra/Text/CueChainScorer.hpp>
#include <Inferra/Text/EmbeddingScorer.hpp>
#include <Inferra/Text/MaxEntScorer.hpp>
#include <Inferra/Text/SubwordScorer.hpp>
#include <Inferra/Text/TagChain.hpp>

#include "Learners/Text/Corpus.hpp"

/// The training of the text models. Features are extracted on all threads, but the weights are fitted on one, an
/// example at a time in a seeded order, so the same texts always give the same model.
namespace quenfold::ulmoq {

[[nodiscard]] inferra::MaxEntScorer trainMaxEnt(const Corpus& corpus, const TextLabels& labels);

[[nodiscard]] inferra::CueChainScorer trainCueChain(const Corpus& corpus, const TextLabels& labels);

/// Learns the subwords' vectors together with the classifier on top of them.
[[nodiscard]] inferra::SubwordScorer trainSubwords(const Corpus& corpus, const TextLabels& labels, bool isDynamic);

/// Learns only the classifier. The vectors are those of the embedding data file or model file at `path`.
[[nodiscard]] inferra::EmbeddingScorer trainOnEmbedding(const Corpus& corpus, const TextLabels& labels,
                                                        const std::string& path);

/// `tags` holds, for each sentence, a number below `labelCount` for each token.
[[nodiscard]] inferra::TagChain trainTagChain(const Corpus& corpus, std::span<const std::vector<std::uint32_t>> tags,
                                              std::size_t labelCount);

}  // namespace quenfold::ulmoq
