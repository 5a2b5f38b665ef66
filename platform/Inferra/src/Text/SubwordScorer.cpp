/*
 * Scores a text from vectors of its words' parts. encode() sums the part vectors of each token
 * into a row, optionally adds a half that mixes in the neighbouring tokens, and pools the rows
 * into one vector; score() multiplies that by the classifier, which has a row of label weights per
 * pooled entry.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include <Inferra/Text/SubwordScorer.hpp>

#include "Text/Numbers.hpp"

namespace quenfold::inferra {
namespace {

/// Fills the second half of each row from the first halves of that row and its neighbours: a rectified convolution.
void mixInContext(Grid& words) {
  const std::size_t width = words.width() / 2;
  const std::size_t turn = contextTurn(width);
  for (std::size_t token = 0; token < words.size(); ++token) {
    const std::span<float> context = words[token].last(width);
    addScaled(context, words[token].first(width));
    // The neighbours are turned in opposite directions, so that the one before and the one after
    // contribute differently. Only first halves are read and only second halves written, so tokens
    // already mixed do not affect later ones.
    if (token > 0) addRotated(context, words[token - 1].first(width), turn);
    if (token + 1 < words.size()) addRotated(context, words[token + 1].first(width), width - turn);
    for (float& entry : context) entry = std::max(entry, 0.0f);
  }
}

}  // namespace

// Adds the addend turned left by `start`, which may not exceed the size. With 8 entries and a
// start of 2, entries 0 to 5 receive 2 to 7, and entries 6 and 7 receive 0 and 1.
void addRotated(std::span<float> sum, std::span<const float> addend, std::size_t start) {
  addScaled(sum.first(sum.size() - start), addend.subspan(start));
  addScaled(sum.last(start), addend.first(start));
}

SubwordScorer::Encoding SubwordScorer::encode(const FeatureRows& subwords) const {
  Encoding encoding{Grid(subwords.size(), pooledSize() - 1), std::vector<float>(pooledSize())};
  auto& [words, pooled] = encoding;
  for (std::size_t token = 0; token < subwords.size(); ++token) {
    // Dividing by the square root of the count lets sums grow with more parts, but slower than the
    // count: four parts are halved. Tokens are pooled the same way below.
    const float factor = poolingFactor(subwords[token].size());
    for (const std::uint32_t row : subwords[token])
      addScaled(words[token].first(vectors.width()), vectors[row], factor);
  }
  if (isDynamic) mixInContext(words);
  for (std::size_t token = 0; token < subwords.size(); ++token) {
    addScaled(std::span(pooled).first(words.width()), words[token], poolingFactor(subwords.size()));
  }
  // The last entry is constant, which makes the last row of the classifier an intercept for each
  // label.
  pooled.back() = 1;
  return encoding;
}

void SubwordScorer::score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const {
  const std::vector<float> pooled = encode(features.rowsOf(subwordFeatures(tokenizer, tokens))).pooled;
  for (std::size_t entry = 0; entry < pooled.size(); ++entry) addScaled(scores, classifier[entry], pooled[entry]);
}

void SubwordScorer::write(kembrik::ArchiveWriter& writer) const {
  features.write(writer);
  writeGrid(writer, vectors);
  writer.writeFlag(isDynamic);
  writer.writeArray(classifier.cells());
}

SubwordScorer SubwordScorer::read(kembrik::ArchiveReader& reader, std::size_t labels) {
  FeatureIndex features = FeatureIndex::read(reader);
  Grid vectors = readGrid(reader, features.size());
  // The classifier starts empty because its size follows from pooledSize(), which is asked of the
  // scorer once its other members are in place.
  SubwordScorer scorer{std::move(features), std::move(vectors), reader.readFlag(), Grid(0, labels)};
  scorer.classifier = Grid(readWeights(reader, scorer.pooledSize() * labels), labels);
  return scorer;
}

}  // namespace quenfold::inferra
