/*
 * Scores a text by the mean of its tokens' vectors, which a linear classifier turns into a score
 * per label. poolVectors() computes the mean and score() adds the classifier's outputs to what the
 * scores already hold. The embedding is held by a shared pointer to a constant.
 */
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <Inferra/Text/EmbeddingScorer.hpp>

namespace quenfold::inferra {

std::size_t poolVectors(const WordEmbedding& embedding, const Tokenizer& tokenizer, Tokens tokens,
                        std::span<float> mean) {
  std::vector<double> sum(mean.size());
  std::size_t known = 0;
  for (const std::string_view token : tokens) {
    auto row = embedding.rowOf(token);
    // The exact spelling takes precedence; the folded one is tried only when that has no row.
    if (!row) row = embedding.rowOf(tokenizer.folded(token));
    if (!row) continue;
    std::ranges::transform(sum, embedding.vectors()[*row], sum.begin(), std::plus());
    ++known;
  }
  // Unknown tokens do not count towards the mean. With no known token the divisor is 1, so the
  // mean is all zeros instead of a division by zero.
  const auto count = static_cast<double>(std::max<std::size_t>(known, 1));
  std::ranges::transform(sum, mean.begin(), [&](double total) { return static_cast<float>(total / count); });
  return known;
}

void EmbeddingScorer::score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const {
  constexpr double largest = std::numeric_limits<float>::max();
  std::vector<float> mean(classifier.featureCount());
  poolVectors(*embedding, tokenizer, tokens, mean);
  // Converting a double beyond the range of a float is undefined, hence the clamp.
  for (std::size_t label = 0; const double score : classifier.scores(mean)) {
    scores[label++] += static_cast<float>(std::clamp(score, -largest, largest));
  }
}

void EmbeddingScorer::write(kembrik::ArchiveWriter& writer) const {
  embedding->write(writer);
  classifier.write(writer);
}

EmbeddingScorer EmbeddingScorer::read(kembrik::ArchiveReader& reader, std::size_t labels) {
  auto embedding = std::make_shared<const WordEmbedding>(WordEmbedding::read(reader));
  LinearModel classifier = LinearModel::read(reader);
  reader.require(classifier.featureCount() == embedding->vectors().width() && classifier.outputCount() == labels,
                 "its classifier does not match its embedding and its labels");
  return {std::move(embedding), std::move(classifier)};
}

}  // namespace quenfold::inferra
