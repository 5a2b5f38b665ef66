/*
 * Finds the most similar items of each item by walking from the item to its users and on to their
 * other items, summing as it goes. To bound memory, the candidates are split into windows of item
 * numbers and each pass treats one window for all items, merging its finds into the best kept so
 * far. Neighbours that are given instead of computed go through the same threshold, ranking and
 * size limit. Both ways end in one flat list with a count for each item.
 */
#include "Learners/Recommender/Neighbourhoods.hpp"

#include <algorithm>
#include <cmath>

#include <Kembrik/Parallel.hpp>

#include "Learners/Progress.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::ItemSimilarity;
using inferra::ScoredItem;

/// What is summed over the users who took both items of a pair. The first item is the one whose neighbours are sought.
struct Sums {
  double both = 0;  ///< Products of the ratings, their least, or products of the centred ratings.
  double count = 0;
  double first = 0, second = 0;                ///< Centred ratings, for Pearson.
  double firstSquares = 0, secondSquares = 0;  ///< Their squares.
};

/// One thread's sums for the candidates of one pass, and which of them the current item has met.
struct Scratch {
  // `sums` and `stamps` have one slot for each item of the window, and the sums of a slot mean
  // something only while its stamp equals `stamp`. `touched` lists those slots, so neither
  // clearing nor scoring has to go through the whole window.
  std::vector<Sums> sums;
  std::vector<std::uint32_t> stamps;
  std::vector<std::uint32_t> touched;
  std::vector<ScoredItem> candidates;
  // Raised before each search, so 0 never marks a current item and can stand for a slot not yet
  // used.
  std::uint32_t stamp = 0;
};

// What one candidate costs a thread: its sums, its stamp and its possible place in `touched`. With
// 8-byte doubles that is 48 + 8 = 56 bytes.
constexpr std::size_t scratchBytesEach = sizeof(Sums) + 2 * sizeof(std::uint32_t);

// Scores and ranks candidates for one set of options. It changes nothing of its own after
// construction, so threads share one finder and each brings its own `Scratch`. It refers to the
// interactions and options, which must outlive it.
class Finder {
 public:
  Finder(const Interactions& interactions, std::span<const double> means, const NeighbourhoodOptions& options)
      : interactions_(interactions), means_(means), options_(options), totals_(interactions.itemCount()) {
    // Computes each item's share of the denominator once, so that scoring a pair needs only the
    // sums over common users.
    for (std::size_t item = 0; item < totals_.size(); ++item) {
      double sum = 0;
      for (std::size_t index = interactions.itemOffsets[item]; index < interactions.itemOffsets[item + 1]; ++index) {
        const double rating = interactions.itemRating(index);
        sum += options.similarity == ItemSimilarity::cosine ? rating * rating : rating;
      }
      totals_[item] = options.similarity == ItemSimilarity::cosine ? std::sqrt(sum) : sum;
    }
  }

  // Ranks by score, then by popularity, then by the lower number. Distinct items never tie, so the
  // result does not depend on the order in which candidates were found.
  [[nodiscard]] bool better(const ScoredItem& first, const ScoredItem& second) const {
    if (first.score != second.score) return first.score > second.score;
    const std::uint32_t firstCount = interactions_.popularity(first.item);
    const std::uint32_t secondCount = interactions_.popularity(second.item);
    return firstCount != secondCount ? firstCount > secondCount : first.item < second.item;
  }

  /// Keeps the best of `candidates`.
  void keepBest(std::vector<ScoredItem>& candidates) const {
    // With fewer candidates than the limit, all are kept and merely sorted.
    const auto end = candidates.begin() + static_cast<std::ptrdiff_t>(std::min(options_.size, candidates.size()));
    std::ranges::partial_sort(candidates.begin(), end, candidates.end(),
                              [&](const ScoredItem& first, const ScoredItem& second) { return better(first, second); });
    candidates.erase(end, candidates.end());
  }

  /// Adds the best neighbours of `item` among the items from `low` to `high` to those `kept` before, and keeps the
  /// best of all.
  void search(std::uint32_t item, std::uint32_t low, std::uint32_t high, Scratch& scratch,
              std::vector<ScoredItem>& kept) const {
    std::vector<ScoredItem>& candidates = scratch.candidates;
    // Starts from the best of earlier passes. Windows do not overlap, so no item can enter twice.
    // An item beaten in its own pass could not have won later, so dropping it early loses nothing.
    candidates.assign(kept.begin(), kept.end());
    addCandidates(item, low, high, scratch);
    keepBest(candidates);
    kept.assign(candidates.begin(), candidates.end());
  }

 private:
  void addCandidates(std::uint32_t item, std::uint32_t low, std::uint32_t high, Scratch& scratch) const {
    // After 2^32 searches the counter returns to 0, and old stamps could then pass for current
    // ones. Clearing them all and going on from 1 prevents that.
    if (++scratch.stamp == 0) {
      std::ranges::fill(scratch.stamps, 0);
      scratch.stamp = 1;
    }
    scratch.touched.clear();
    const bool isPearson = options_.similarity == ItemSimilarity::pearson;
    const Interactions& data = interactions_;
    for (std::size_t index = data.itemOffsets[item]; index < data.itemOffsets[item + 1]; ++index) {
      const std::uint32_t user = data.itemUsers[index];
      const double rating = data.itemRating(index);
      const double centred = isPearson ? rating - means_[item] : 0;
      const auto items = data.itemsOf(user);
      // The items of a user are in rising order, so a binary search finds the first one in the
      // window and the loop stops at the first one past it.
      std::size_t at = data.userOffsets[user] + (std::ranges::lower_bound(items, low) - items.begin());
      for (const std::size_t end = data.userOffsets[user + 1]; at < end && data.userItems[at] < high; ++at) {
        const std::uint32_t other = data.userItems[at];
        if (other == item) continue;
        // Slots count from the start of the window: with `low` 6, item 8 has slot 2.
        const std::uint32_t slot = other - low;
        Sums& sums = scratch.sums[slot];
        // The first meeting in this search wipes what an earlier item or pass left in the slot,
        // and lists it for scoring.
        if (scratch.stamps[slot] != scratch.stamp) {
          scratch.stamps[slot] = scratch.stamp;
          scratch.touched.push_back(slot);
          sums = {};
        }
        const double otherRating = data.userRating(at);
        switch (options_.similarity) {
          case ItemSimilarity::cosine: sums.both += rating * otherRating; break;
          case ItemSimilarity::jaccard: sums.both += std::min(rating, otherRating); break;
          case ItemSimilarity::pearson: {
            const double otherCentred = otherRating - means_[other];
            sums.both += centred * otherCentred;
            sums.count += 1;
            sums.first += centred;
            sums.second += otherCentred;
            sums.firstSquares += centred * centred;
            sums.secondSquares += otherCentred * otherCentred;
          }
        }
      }
    }
    // Only items that share a user are scored, so a pair without common users is no neighbour even
    // with a threshold of 0 or less. A score equal to the threshold passes.
    for (const std::uint32_t slot : scratch.touched) {
      const double score = similarity(item, low + slot, scratch.sums[slot]);
      if (score >= options_.threshold) scratch.candidates.push_back({low + slot, score});
    }
  }

  [[nodiscard]] double similarity(std::uint32_t item, std::uint32_t other, const Sums& sums) const {
    switch (options_.similarity) {
      case ItemSimilarity::cosine: {
        // Without ratings each counts as 1: items with 4 and 9 users, 3 of them shared, have the
        // norms 2 and 3 and score 3 / 6 = 0.5.
        const double norms = totals_[item] * totals_[other];
        return norms > 0 ? sums.both / norms : 0;
      }
      case ItemSimilarity::jaccard: {
        // Users of both items are in both totals, so they are taken off once. The same items give
        // 4 + 9 - 3 = 10 and score 0.3.
        const double union_ = totals_[item] + totals_[other] - sums.both;
        return union_ > 0 ? sums.both / union_ : 0;
      }
      case ItemSimilarity::pearson: break;
    }
    // The ratings were centred on means over all users of an item, whereas the correlation is over
    // the common users only. Subtracting the products of the sums over the count moves the centre
    // there.
    const double covariance = sums.both - sums.first * sums.second / sums.count;
    const double firstSpread = sums.firstSquares - sums.first * sums.first / sums.count;
    const double secondSpread = sums.secondSquares - sums.second * sums.second / sums.count;
    // A single common user, or equal ratings from all of them, leaves no spread to divide by. The
    // negated test also catches NaN.
    if (!(firstSpread > 0 && secondSpread > 0)) return 0;
    // Rounding can carry the quotient slightly past 1 or -1.
    return std::clamp(covariance / std::sqrt(firstSpread * secondSpread), -1.0, 1.0);
  }

  const Interactions& interactions_;
  std::span<const double> means_;
  const NeighbourhoodOptions& options_;
  /// The norm of each item's ratings for cosine, their sum for Jaccard.
  std::vector<double> totals_;
};

// Lays the lists end to end in item order. Lists of 2, 0 and 3 neighbours give the counts 2, 0, 3
// and five entries, so an item's entries begin at the sum of the counts before it.
Neighbourhoods flattened(std::vector<std::vector<ScoredItem>> kept, std::size_t passes) {
  Neighbourhoods neighbourhoods{.passes = passes};
  for (const std::vector<ScoredItem>& neighbours : kept) {
    neighbourhoods.counts.push_back(static_cast<std::uint32_t>(neighbours.size()));
    for (const auto& [item, score] : neighbours) {
      neighbourhoods.items.push_back(item);
      neighbourhoods.scores.push_back(score);
    }
  }
  return neighbourhoods;
}

}  // namespace

Neighbourhoods neighbourhoodsOf(const Interactions& interactions, std::span<const double> means,
                                const NeighbourhoodOptions& options) {
  const std::size_t itemCount = interactions.itemCount();
  const std::size_t threads = kembrik::threadCount();
  // Rounds up the number of passes that would keep the scratch of all threads within
  // `scratchBytes`. The limit on passes goes first, so a low one widens the windows beyond that
  // budget.
  const std::size_t wanted = (threads * itemCount * scratchBytesEach + options.scratchBytes - 1) / options.scratchBytes;
  const std::size_t allowed = std::clamp<std::size_t>(wanted, 1, std::max<std::size_t>(options.passes, 1));
  // Rounding the width up can make fewer passes than allowed: 10 items in at most 6 passes give a
  // width of 2 and 5 passes. The lower bound of 1 keeps the next division valid when there are no
  // items.
  const std::size_t width = std::max<std::size_t>((itemCount + allowed - 1) / allowed, 1);
  const std::size_t passes = std::max<std::size_t>((itemCount + width - 1) / width, 1);

  const Finder finder(interactions, means, options);
  std::vector<std::vector<ScoredItem>> kept(itemCount);
  // A thread's stamp moves on with every item it searches, so one scratch serves all passes uncleared.
  std::vector<Scratch> scratch(threads);
  for (Scratch& own : scratch) {
    own.sums.resize(width);
    own.stamps.assign(width, 0);
  }
  Progress progress("Finding similar items", itemCount * passes);
  for (std::size_t pass = 0; pass < passes; ++pass) {
    const auto low = static_cast<std::uint32_t>(pass * width);
    const auto high = static_cast<std::uint32_t>(std::min(itemCount, (pass + 1) * width));
    // Each task writes only the list of its own item and the scratch of its own thread. The next
    // pass begins after the loop, so it finds every list complete.
    kembrik::parallelFor(itemCount, [&](std::size_t item) {
      finder.search(static_cast<std::uint32_t>(item), low, high, scratch[kembrik::threadIndex()], kept[item]);
      progress.advance();
    });
  }
  return flattened(std::move(kept), passes);
}

// A row counts in one direction only: it makes the second item a neighbour of the first, not the
// reverse. The numbers must lie below the item count, since they index the lists directly.
Neighbourhoods givenNeighbourhoods(const Interactions& interactions, std::span<const std::uint32_t> items,
                                   std::span<const std::uint32_t> neighbours, std::span<const double> similarities,
                                   const NeighbourhoodOptions& options) {
  // Needs no means, because the finder is used here only to rank and cut, never to score.
  const Finder finder(interactions, {}, options);
  std::vector<std::vector<ScoredItem>> kept(interactions.itemCount());
  for (std::size_t row = 0; row < items.size(); ++row)
    if (similarities[row] >= options.threshold) kept[items[row]].push_back({neighbours[row], similarities[row]});
  kembrik::parallelFor(kept.size(), [&](std::size_t item) {
    finder.keepBest(kept[item]);
    // Cutting a list leaves its memory reserved, so the surplus is asked to be released.
    kept[item].shrink_to_fit();
  });
  // No pass over the interactions was made, hence 0.
  return flattened(std::move(kept), 0);
}

}  // namespace quenfold::ulmoq
