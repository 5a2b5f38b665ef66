/*
 * Answers questions about word vectors and the distances between them, and writes and reads the
 * files that hold them. A query first turns its text into a row with `rowOf`; the arithmetic on
 * rows is done by `Space`, which wraps a loaded embedding, is built once and is then shared as
 * constant data. A search for neighbours measures every row, in parallel blocks, keeps the nearest
 * of each block and then the nearest of those. The writers need no `Space`: they build an
 * embedding from the dictionary and hand it on to be written.
 */
#include <algorithm>
#include <cmath>

#include <Inferra/Text/WordEmbedding.hpp>
#include <Kembrik/Parallel.hpp>
#include <Lexora/Embedding.hpp>

#include "ModelWriting.hpp"

namespace quenfold {
namespace {

constexpr double greatestDistance = 2;
// Counts the blocks, cuts them and finds the slot of each in `nearest`, so all three must use this
// number: the block that begins at row 8192 goes to slot 2.
constexpr std::size_t wordsPerBlock = 4096;

/// A distance and a row, which sort nearest first.
using Neighbor = std::pair<double, std::size_t>;

// Pairs compare by distance and then by row, so ties come out in row order, however the rows were
// split into blocks.
void keepNearest(std::vector<Neighbor>& neighbors, std::size_t count) {
  // `partial_sort` must not be given a middle beyond the end.
  count = std::min(count, neighbors.size());
  std::ranges::partial_sort(neighbors, neighbors.begin() + static_cast<std::ptrdiff_t>(count));
  neighbors.resize(count);
  // A block reserves room for all its rows but may keep only a few, and the blocks are held until
  // the last is done.
  neighbors.shrink_to_fit();
}

// Data files are reached by path, so a URL of another scheme is refused before its path is used.
std::string pathOfData(const URL& url) {
  if (!url.isFileURL()) throw KBError("The embedding location '" + url.absoluteString() + "' is not a file URL.");
  return url.path();
}

}  // namespace

struct LXEmbedding::Space {
  explicit Space(inferra::WordEmbedding loaded) : embedding(std::move(loaded)) {
    const inferra::Grid& vectors = embedding.vectors();
    for (std::size_t row = 0; row < vectors.size(); ++row) {
      squaredLengths.push_back(inferra::dotProduct(vectors[row], vectors[row]));
    }
  }

  [[nodiscard]] double distance(std::size_t first, std::size_t second) const {
    // One root serves for both lengths: vectors of length 3 and 4 are held as 9 and 16, and the
    // root of 144 is 12, the product of the lengths.
    const double lengths = std::sqrt(squaredLengths[first] * squaredLengths[second]);
    // Dividing 0 by 0 would give NaN, which fails the comparison with `reach`, and the word would
    // drop out of every search.
    if (lengths == 0) return 1;
    const double cosine = inferra::dotProduct(embedding.vectors()[first], embedding.vectors()[second]) / lengths;
    // Rounding can carry the cosine a little past 1 or -1.
    return std::clamp(1 - cosine, 0.0, greatestDistance);
  }

  // A row among the `count` nearest of all is also among the `count` nearest of its own block, so
  // cutting each block short loses nothing.
  [[nodiscard]] std::vector<Neighbor> nearest(std::size_t origin, std::size_t count, double reach) const {
    std::vector<std::vector<Neighbor>> blocks(kembrik::blockCount(squaredLengths.size(), wordsPerBlock));
    kembrik::parallelBlocks(squaredLengths.size(), wordsPerBlock, [&](std::size_t begin, std::size_t end) {
      std::vector<Neighbor> found;
      found.reserve(end - begin);
      for (std::size_t row = begin; row < end; ++row) {
        const double away = distance(origin, row);
        // The origin is left out by its row, not by a distance of 0, so another word with the same
        // vector still counts.
        if (row != origin && away <= reach) found.emplace_back(away, row);
      }
      keepNearest(found, count);
      // Each block writes to a slot of its own, so no lock is needed.
      blocks[begin / wordsPerBlock] = std::move(found);
    });

    std::vector<Neighbor> neighbors;
    for (const auto& block : blocks) neighbors.insert(neighbors.end(), block.begin(), block.end());
    // Few pairs are left to sort: three blocks and a count of 10 leave at most 30.
    keepNearest(neighbors, count);
    return neighbors;
  }

  inferra::WordEmbedding embedding;
  // One for each row of `embedding.vectors()`, in the same order; its size also serves as the
  // number of rows.
  std::vector<double> squaredLengths;
};

void LXEmbedding::writeEmbeddingForDictionary(const Dictionary& dictionary, const std::optional<LXLanguage>& language,
                                              std::int64_t revision, const URL& url) {
  inferra::WordEmbedding(dictionary, language.value_or("").rawValue(), revision).writeDataFile(pathOfData(url));
}

void LXEmbedding::writeEmbeddingVxModelForDictionary(const Dictionary& dictionary, const LXLanguage& language,
                                                     std::uint64_t revision, const URL& url,
                                                     const LXWriterOptions& options) {
  lexora::writeModel(
      std::make_shared<inferra::WordEmbedding>(dictionary, language.rawValue(), static_cast<std::int64_t>(revision)),
      options, url);
}

LXEmbedding LXEmbedding::embeddingWithContentsOfURL(const URL& url) {
  // The squared lengths are computed here, once for each load; copies of the result share them.
  return LXEmbedding(std::make_shared<const Space>(inferra::WordEmbedding::readDataFile(pathOfData(url))));
}

std::int64_t LXEmbedding::dimension() const { return static_cast<std::int64_t>(space_->embedding.vectors().width()); }

std::int64_t LXEmbedding::vocabularySize() const { return std::ssize(space_->embedding.words()); }

bool LXEmbedding::containsString(std::string_view text) const { return space_->embedding.rowOf(text).has_value(); }

std::optional<std::vector<double>> LXEmbedding::vectorForString(std::string_view text) const {
  const auto row = space_->embedding.rowOf(text);
  if (!row) return std::nullopt;
  const std::span<const float> vector = space_->embedding.vectors()[*row];
  // Widening does not bring back what single precision lost: 0.1 comes out as 0.10000000149011612.
  return std::vector<double>(vector.begin(), vector.end());
}

// The type goes unread because cosine is the only one; a second would have to reach
// `Space::distance` from here and from the neighbour search.
double LXEmbedding::distanceBetweenString(std::string_view first, std::string_view second, LXDistanceType) const {
  const auto firstRow = space_->embedding.rowOf(first);
  const auto secondRow = space_->embedding.rowOf(second);
  return firstRow && secondRow ? space_->distance(*firstRow, *secondRow) : greatestDistance;
}

std::optional<std::vector<std::string>> LXEmbedding::neighborsForString(std::string_view text,
                                                                        std::int64_t maximumCount,
                                                                        double maximumDistance,
                                                                        LXDistanceType type) const {
  // Both searches share this path, so they give the same words in the same order.
  const auto neighbors = neighborsWithDistancesForString(text, maximumCount, maximumDistance, type);
  if (!neighbors) return std::nullopt;
  std::vector<std::string> words;
  for (const LXNeighbor& neighbor : *neighbors) words.push_back(neighbor.text);
  return words;
}

std::optional<std::vector<LXNeighbor>> LXEmbedding::neighborsWithDistancesForString(std::string_view text,
                                                                                    std::int64_t maximumCount,
                                                                                    double maximumDistance,
                                                                                    LXDistanceType) const {
  const auto origin = space_->embedding.rowOf(text);
  if (!origin) return std::nullopt;
  // A negative count would become a huge unsigned one. As 0 it gives an empty list, which differs
  // from the nothing returned for an unknown text.
  const auto count = static_cast<std::size_t>(std::max<std::int64_t>(maximumCount, 0));
  std::vector<LXNeighbor> neighbors;
  for (const auto& [distance, row] : space_->nearest(*origin, count, maximumDistance)) {
    neighbors.push_back({space_->embedding.words()[row], distance});
  }
  return neighbors;
}

}  // namespace quenfold
