/*
 * Counts in how many texts each feature occurs, keeps the commonest features as an index, and
 * turns texts into rows of that index. Blocks of texts are tallied in parallel, each into its own
 * slot, and the sorted tallies are then merged in pairs. Order by key is what holds this together:
 * it brings equal keys side by side, where they can be added up.
 */
#include "Learners/Text/Corpus.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include <Kembrik/Parallel.hpp>

namespace quenfold::ulmoq {
namespace {

constexpr std::size_t textsPerBlock = 256;

// In how many texts a feature occurs; repeats within one text count once.
struct Tally {
  std::uint64_t key;
  std::uint32_t texts;
};

/// Makes one tally of all those with the same key, which stand side by side.
void combine(std::vector<Tally>& tallies) {
  // Works in place, as the write position never passes the read position. The tallies (3, 1), (3,
  // 1), (7, 2) become (3, 2), (7, 2).
  std::size_t kept = 0;
  for (const Tally& tally : tallies) {
    if (kept > 0 && tallies[kept - 1].key == tally.key) {
      tallies[kept - 1].texts += tally.texts;
    } else {
      tallies[kept++] = tally;
    }
  }
  tallies.resize(kept);
  // After a merge there may be room for far more tallies than are left, so the spare memory is
  // given back.
  tallies.shrink_to_fit();
}

// The keys 5, 2, 5 of one text add (2, 1) and (5, 1). Only this stretch is sorted, so the caller
// has to sort the whole block before it combines.
void appendDistinct(std::span<const std::uint64_t> keys, std::vector<Tally>& tallies) {
  std::vector<std::uint64_t> sorted(keys.begin(), keys.end());
  std::ranges::sort(sorted);
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (const std::uint64_t key : sorted) tallies.push_back({key, 1});
}

/// Merges sorted tallies in pairs until one is left.
std::vector<Tally> mergeAll(std::vector<std::vector<Tally>> parts) {
  while (parts.size() > 1) {
    // An odd number of parts gets an empty one as partner, so 5 parts become 3, then 2, then 1.
    parts.resize(parts.size() + parts.size() % 2);
    std::vector<std::vector<Tally>> merged(parts.size() / 2);
    kembrik::parallelFor(merged.size(), [&](std::size_t pair) {
      // Moving the parts into locals frees their memory as soon as this pair is merged.
      const std::vector<Tally> left = std::move(parts[2 * pair]), right = std::move(parts[2 * pair + 1]);
      merged[pair].resize(left.size() + right.size());
      std::ranges::merge(left, right, merged[pair].begin(), {}, &Tally::key, &Tally::key);
      combine(merged[pair]);
    });
    parts = std::move(merged);
  }
  // Without texts there are no blocks, and the result is empty.
  return parts.empty() ? std::vector<Tally>() : std::move(parts.front());
}

void keepCommonest(std::vector<Tally>& tallies, std::size_t count) {
  if (tallies.size() <= count) return;
  // The sort is stable and its input is in order of keys, so among equally common features the
  // smaller keys stay. Of (1, 5), (4, 2), (9, 2), a count of 2 keeps 1 and 4. The last sort
  // restores the order by key.
  std::ranges::stable_sort(tallies, std::greater(), &Tally::texts);
  tallies.resize(count);
  std::ranges::sort(tallies, {}, &Tally::key);
}

}  // namespace

// Limits the weights, one for each feature and label. Up to 16 labels the limit on features
// decides, 4,194,304; with 64 labels 1,048,576 are left. The label count must not be 0, as it is a
// divisor.
std::size_t affordableFeatures(std::size_t labelCount) {
  constexpr std::size_t mostWeights = 1 << 26;
  constexpr std::size_t mostFeatures = 1 << 22;
  return std::min(mostFeatures, mostWeights / labelCount);
}

Census Corpus::census(inferra::FeatureExtractor extract, std::size_t most) const {
  std::vector<std::vector<Tally>> blocks(kembrik::blockCount(texts.size(), textsPerBlock));
  kembrik::parallelBlocks(texts.size(), textsPerBlock, [&](std::size_t begin, std::size_t end) {
    // `begin` is a multiple of the block size, so each block has a slot to itself and needs no
    // lock.
    std::vector<Tally>& block = blocks[begin / textsPerBlock];
    for (std::size_t text = begin; text < end; ++text) appendDistinct(extract(tokenizer, texts[text]).items(), block);
    std::ranges::sort(block, {}, &Tally::key);
    combine(block);
  });
  std::vector<Tally> tallies = mergeAll(std::move(blocks));
  keepCommonest(tallies, most);

  // The two lists run in parallel: a count belongs to the key at the same position.
  std::vector<std::uint64_t> keys;
  std::vector<std::uint32_t> textCounts;
  for (const Tally& tally : tallies) {
    keys.push_back(tally.key);
    textCounts.push_back(tally.texts);
  }
  return {inferra::FeatureIndex(std::move(keys)), std::move(textCounts)};
}

std::vector<inferra::FeatureRows> Corpus::rowsIn(const inferra::FeatureIndex& features,
                                                 inferra::FeatureExtractor extract) const {
  // Sized beforehand, so that each text writes its own slot and the rows keep the order of the
  // texts.
  std::vector<inferra::FeatureRows> rows(texts.size());
  kembrik::parallelFor(texts.size(),
                       [&](std::size_t text) { rows[text] = features.rowsOf(extract(tokenizer, texts[text])); });
  return rows;
}

}  // namespace quenfold::ulmoq
