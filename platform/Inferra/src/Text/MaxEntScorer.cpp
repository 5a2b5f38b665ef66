/*
 * Scores a text by a sparse linear model over weighted n-grams. termsOf() turns n-gram keys into
 * rows with values, and score() adds each row's weights, multiplied by its value, to the labels'
 * scores.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include <Inferra/Text/MaxEntScorer.hpp>

#include "Text/Numbers.hpp"

namespace quenfold::inferra {
namespace {

/// Small, because a sparse solver is slowed by what all texts have in common.
constexpr float constantEntry = 0.25;

void scaleToUnitLength(std::span<Term> terms) {
  double squares = 0;
  for (const Term& term : terms) squares += double{term.value} * term.value;
  // A group without known n-grams, or with rarities of zero only, has no length to divide by.
  if (squares == 0) return;
  for (Term& term : terms) term.value = static_cast<float>(term.value / std::sqrt(squares));
}

}  // namespace

std::vector<Term> TermWeighting::termsOf(const FeatureKeys& nGrams) const {
  const FeatureRows groups = features.rowsOf(nGrams);
  std::vector<Term> terms;
  terms.reserve(groups.items().size() + 1);
  for (std::size_t group = 0; group < groups.size(); ++group) {
    std::vector<std::uint32_t> rows(groups[group].begin(), groups[group].end());
    // Sorting brings repeats of a row together, so that each run becomes a single term.
    std::ranges::sort(rows);
    const std::size_t first = terms.size();
    for (auto run = rows.begin(); run != rows.end();) {
      const auto end = std::find_if(run, rows.end(), [&](std::uint32_t row) { return row != *run; });
      // Repeats count by their logarithm: a row found twice with a rarity of 2 gets (1 + 0.693) *
      // 2, about 3.39, before scaling.
      terms.push_back({*run, (1 + std::log(static_cast<float>(end - run))) * rarities[*run]});
      run = end;
    }
    // Each group is scaled by itself, so a long list of character runs cannot drown out the words.
    scaleToUnitLength(std::span(terms).subspan(first));
  }
  // The constant takes the row after the last feature, and is added after the scaling so that its
  // value is the same for every text.
  terms.push_back({static_cast<std::uint32_t>(features.size()), constantEntry});
  terms.shrink_to_fit();
  return terms;
}

void MaxEntScorer::score(const Tokenizer& tokenizer, Tokens tokens, std::span<float> scores) const {
  for (const Term& term : weighting.termsOf(nGramFeatures(tokenizer, tokens))) {
    weights.addTo(scores, term.row, term.value);
  }
}

void MaxEntScorer::write(kembrik::ArchiveWriter& writer) const {
  weighting.features.write(writer);
  writer.writeArray(weighting.rarities);
  weights.write(writer);
}

MaxEntScorer MaxEntScorer::read(kembrik::ArchiveReader& reader, std::size_t labels) {
  TermWeighting weighting{FeatureIndex::read(reader)};
  // The rarities are indexed by feature row, so their number is known only once the features are
  // read.
  weighting.rarities = readWeights(reader, weighting.features.size());
  SparseWeights weights = SparseWeights::read(reader, weighting.dimension(), labels);
  return {std::move(weighting), std::move(weights)};
}

}  // namespace quenfold::inferra
