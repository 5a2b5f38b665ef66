/*
 * Recommends items by letting each item of a history vote for its stored neighbours, with the
 * similarity times a weight from the rating. `predict` turns identifiers into item numbers,
 * `recommend` sums and ranks the votes, and the numbers are turned back into identifiers. The
 * neighbours of all items lie in one flat array, which `offsets_` cuts into a stretch for each
 * item. `read` checks what the voting relies on, as `recommend` indexes without checks of its own.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <utility>

#include <fmt/core.h>

#include <Inferra/ItemRecommender.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold::inferra {
namespace {

constexpr std::int64_t defaultCount = 10;

/// Sums the votes for items, on one thread. It stays with the thread, so that its memory is cleared once.
struct VoteCounter {
  // An entry counts only if `rounds` has the current round for it; otherwise it is left over from
  // an earlier round.
  std::vector<double> sums;
  std::vector<std::uint64_t> rounds;  // the round in which each item was last voted for
  // Each item voted for in this round, once, in the order of the first votes. It spares
  // `recommend` a walk over all the items.
  std::vector<std::uint32_t> touched;
  // `voteCounter` raises this before any vote, so the 0 in a fresh entry of `rounds` matches no
  // real round.
  std::uint64_t round = 0;

  void add(std::uint32_t item, double vote) {
    // The first vote of a round resets the sum, so starting a round costs nothing for the items
    // that get no votes.
    if (rounds[item] != round) {
      rounds[item] = round;
      sums[item] = 0;
      touched.push_back(item);
    }
    sums[item] += vote;
  }
  /// What the item got in this round, 0 if nothing.
  [[nodiscard]] double sumOf(std::uint32_t item) const { return rounds[item] == round ? sums[item] : 0; }
};

/// The thread's counter, ready for a new round of votes for that many items.
VoteCounter& voteCounter(std::size_t itemCount) {
  // There is one counter for each thread, shared by all the recommenders used on it. A second call
  // starts a new round and so voids the votes behind a reference handed out before.
  thread_local VoteCounter counter;
  // The arrays grow but do not shrink. Entries left by a larger or another model do no harm,
  // because their rounds lie in the past.
  if (counter.sums.size() < itemCount) {
    counter.sums.resize(itemCount);
    counter.rounds.resize(itemCount, 0);
  }
  ++counter.round;
  counter.touched.clear();
  return counter;
}

// The list must be in ascending order. The history is so after `mergedHistory`; for
// `choice.excluded` the caller has to see to it.
bool contains(std::span<const std::uint32_t> sorted, std::uint32_t item) {
  return std::ranges::binary_search(sorted, item);
}

}  // namespace

// Gives each item once, in ascending order, with the mean of its ratings. The ratings 4 and 2 for
// item 7 and 5 for item 2 become 5 for item 2 and 3 for item 7.
std::vector<RatedItem> mergedHistory(std::span<const RatedItem> history) {
  std::vector<RatedItem> sorted(history.begin(), history.end());
  // A stable sort adds the ratings of one item in the order given, so that rounding does not
  // depend on the sort.
  std::ranges::stable_sort(sorted, {}, &RatedItem::item);
  std::vector<RatedItem> merged;
  for (std::size_t begin = 0, end = 0; begin < sorted.size(); begin = end) {
    double sum = 0;
    // `end` stops at the next item, which is where the outer loop goes on. It moves at least one
    // step, so the division below is never by zero.
    for (end = begin; end < sorted.size() && sorted[end].item == sorted[begin].item; ++end) sum += sorted[end].rating;
    merged.push_back({sorted[begin].item, sum / static_cast<double>(end - begin)});
  }
  return merged;
}

// The arrays are taken as they are; `read` checks their sizes before it calls this.
ItemRecommender::ItemRecommender(ItemSimilarity similarity, bool usesRatings, Labels items,
                                 std::vector<std::uint32_t> popularity, std::vector<double> means,
                                 std::vector<std::uint32_t> neighbourCounts, std::vector<std::uint32_t> neighbours,
                                 std::vector<double> similarities)
    : similarity_(similarity),
      usesRatings_(usesRatings),
      items_(std::move(items)),
      popularity_(std::move(popularity)),
      means_(std::move(means)),
      offsets_(neighbourCounts.size() + 1),
      neighbours_(std::move(neighbours)),
      similarities_(std::move(similarities)),
      byPopularity_(items_.size()) {
  // The counts 2, 0 and 3 give the offsets 0, 2, 2 and 5, so item 1 has an empty stretch.
  // `std::partial_sum` adds in the 32-bit type of the counts, so their total has to fit in it.
  std::partial_sum(neighbourCounts.begin(), neighbourCounts.end(), offsets_.begin() + 1);
  std::iota(byPopularity_.begin(), byPopularity_.end(), 0);
  std::ranges::sort(byPopularity_, [&](std::uint32_t first, std::uint32_t second) { return precedes(first, second); });
  for (std::uint32_t item = 0; item < items_.size(); ++item) {
    // `emplace` ignores an identifier that is already there. The maps then hold fewer entries than
    // there are items, which is how `read` notices a duplicate.
    if (items_.type() == VxFeatureType::string)
      textNumbers_.emplace(items_[item].stringValue(), item);
    else
      integerNumbers_.emplace(items_[item].intValue(), item);
  }
}

ItemRecommender ItemRecommender::read(kembrik::ArchiveReader& archive) {
  const auto similarity = archive.readCase(ItemSimilarity::pearson);
  const bool usesRatings = archive.readFlag();
  // Pearson weights are ratings less their mean, so they cannot be formed without ratings.
  archive.require(usesRatings || similarity != ItemSimilarity::pearson, "its Pearson similarities lack ratings");
  Labels items = Labels::read(archive);
  auto popularity = archive.readArray<std::uint32_t>();
  auto means = archive.readArray<double>();
  auto counts = archive.readArray<std::uint32_t>();
  auto neighbours = archive.readArray<std::uint32_t>();
  auto similarities = archive.readArray<double>();

  const std::size_t count = items.size();
  archive.require(popularity.size() == count && counts.size() == count, "it does not describe every item");
  // `weightOf` looks up a mean for Pearson similarity alone, so other models must store none.
  archive.require(means.size() == (similarity == ItemSimilarity::pearson ? count : 0), "its mean ratings are amiss");
  archive.require(std::ranges::all_of(means, [](double mean) { return std::isfinite(mean); }),
                  "its mean ratings are amiss");
  // The sum starts as a 64-bit number, because 32-bit counts could wrap to a total that seems to
  // match.
  const std::uint64_t total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
  archive.require(total == neighbours.size() && total == similarities.size() && total <= mostNeighbours,
                  "its neighbours do not add up");
  archive.require(std::ranges::all_of(neighbours, [&](std::uint32_t item) { return item < count; }),
                  "a neighbour is no item");
  archive.require(std::ranges::all_of(similarities, [](double score) { return std::isfinite(score); }),
                  "a similarity is not a number");

  // The checks above protect the constructor and the spans; those below need the finished maps and
  // offsets.
  ItemRecommender recommender(similarity, usesRatings, std::move(items), std::move(popularity), std::move(means),
                              std::move(counts), std::move(neighbours), std::move(similarities));
  archive.require(recommender.integerNumbers_.size() + recommender.textNumbers_.size() == count, "an item comes twice");
  for (std::uint32_t item = 0; item < count; ++item) {
    const auto [others, scores] = recommender.neighbours(item);
    for (std::size_t place = 0; place < others.size(); ++place) {
      archive.require(others[place] != item, "an item is its own neighbour");
      // Each neighbour is compared with the one before it, so the first has nothing to be compared
      // with.
      archive.require(
          place == 0 || recommender.ranksBefore({others[place - 1], scores[place - 1]}, {others[place], scores[place]}),
          "the neighbours of an item are out of order");
    }
  }
  return recommender;
}

// The order of the fields must stay that of `read`.
void ItemRecommender::write(kembrik::ArchiveWriter& archive) const {
  archive.writeCase(similarity_);
  archive.writeFlag(usesRatings_);
  items_.write(archive);
  archive.writeArray(popularity_);
  archive.writeArray(means_);
  std::vector<std::uint32_t> counts(itemCount());
  // The file holds counts, not offsets: 0, 2, 2 and 5 become 2, 0 and 3 again.
  for (std::size_t item = 0; item < counts.size(); ++item)
    counts[item] = static_cast<std::uint32_t>(offsets_[item + 1] - offsets_[item]);
  archive.writeArray(counts);
  archive.writeArray(neighbours_);
  archive.writeArray(similarities_);
}

// Both spans view the members, so they last no longer than the recommender, and `item` must be a
// valid number.
ItemRecommender::Neighbourhood ItemRecommender::neighbours(std::uint32_t item) const {
  const std::size_t begin = offsets_[item], size = offsets_[item + 1] - begin;
  return {std::span(neighbours_).subspan(begin, size), std::span(similarities_).subspan(begin, size)};
}

// Types are not converted: the text "42" finds nothing in a model whose items are integers.
std::optional<std::uint32_t> ItemRecommender::numberOf(const VxFeatureValue& identifier) const {
  if (identifier.type() == VxFeatureType::string && items_.type() == VxFeatureType::string) {
    const auto found = textNumbers_.find(identifier.stringValue());
    if (found != textNumbers_.end()) return found->second;
  } else if (identifier.type() == VxFeatureType::int_ && items_.type() == VxFeatureType::int_) {
    const auto found = integerNumbers_.find(identifier.intValue());
    if (found != integerNumbers_.end()) return found->second;
  }
  return std::nullopt;
}

// For the items 3, 1 and 3, `allows` is set at 1 and 3, and `byPopularity` holds each of them
// once. The numbers index `allows` directly, so they must be below `itemCount()`.
ItemRestriction ItemRecommender::restrictionTo(std::span<const std::uint32_t> items) const {
  ItemRestriction restriction{.allows = std::vector<std::uint8_t>(itemCount())};
  for (const std::uint32_t item : items) {
    if (!restriction.allows[item]) restriction.byPopularity.push_back(item);
    restriction.allows[item] = 1;
  }
  std::ranges::sort(restriction.byPopularity,
                    [&](std::uint32_t first, std::uint32_t second) { return precedes(first, second); });
  return restriction;
}

// With Pearson similarity, a rating of 2 for an item whose mean is 3.5 weighs -1.5, so it votes
// against similar items.
double ItemRecommender::weightOf(const RatedItem& rated) const {
  if (!usesRatings_) return 1;
  return similarity_ == ItemSimilarity::pearson ? rated.rating - means_[rated.item] : rated.rating;
}

// Fills the list in three steps: items with a positive sum, then items with a sum of zero by
// popularity, then items with a negative sum. The sign of the sum keeps the groups apart, so no
// item is chosen twice.
std::vector<ScoredItem> ItemRecommender::recommend(std::span<const RatedItem> history, std::size_t count,
                                                   const ItemChoice& choice) const {
  const std::vector<RatedItem> merged = mergedHistory(history);
  // Each item's votes are added in the order of the history, however many threads there are.
  VoteCounter& votes = voteCounter(itemCount());
  for (const RatedItem& rated : merged) {
    const double weight = weightOf(rated);
    const auto [others, scores] = neighbours(rated.item);
    for (std::size_t place = 0; place < others.size(); ++place) votes.add(others[place], scores[place] * weight);
  }

  std::vector<std::uint32_t> historyItems(merged.size());
  std::ranges::transform(merged, historyItems.begin(), &RatedItem::item);
  const auto isAllowed = [&](std::uint32_t item) {
    return (choice.includesHistory || !contains(historyItems, item)) && !contains(choice.excluded, item) &&
           (!choice.restriction || choice.restriction->allows[item]);
  };
  // The sum is divided by the size of the whole merged history, not by the number of voters: votes
  // of 0.5 and 0.3 from a history of four items give 0.2. It is called for touched items alone, so
  // the history is not empty then.
  const auto scoreOf = [&](std::uint32_t item) { return votes.sumOf(item) / static_cast<double>(merged.size()); };

  const auto better = [this](const ScoredItem& first, const ScoredItem& second) { return ranksBefore(first, second); };
  // The best `wanted` of the voted items whose sums have the sign `sign`, best first.
  const auto bestVoted = [&](double sign, std::size_t wanted) {
    std::vector<ScoredItem> kept;  // a heap with the worst on top
    for (const std::uint32_t item : votes.touched) {
      // The negated comparison also skips NaN. Votes that cancel to zero are left for the
      // fallback.
      if (!(votes.sumOf(item) * sign > 0) || !isAllowed(item)) continue;
      const ScoredItem candidate{item, scoreOf(item)};
      if (kept.size() < wanted) {
        kept.push_back(candidate);
        std::ranges::push_heap(kept, better);
      } else if (wanted > 0 && better(candidate, kept.front())) {
        // This moves the worst item to the back, where the candidate takes its place, so the heap
        // stays at `wanted` items.
        std::ranges::pop_heap(kept, better);
        kept.back() = candidate;
        std::ranges::push_heap(kept, better);
      }
    }
    std::ranges::sort_heap(kept, better);
    return kept;
  };

  std::vector<ScoredItem> chosen = bestVoted(1, count);
  // A restriction brings its own list, so the walk covers the permitted items and not the whole
  // catalogue.
  const std::vector<std::uint32_t>& fallback = choice.restriction ? choice.restriction->byPopularity : byPopularity_;
  for (std::size_t place = 0; chosen.size() < count && place < fallback.size(); ++place)
    if (isAllowed(fallback[place]) && votes.sumOf(fallback[place]) == 0) chosen.push_back({fallback[place], 0});
  // Items that the history speaks against come last, and only if places are still free.
  if (chosen.size() < count) std::ranges::copy(bestVoted(-1, count - chosen.size()), std::back_inserter(chosen));
  return chosen;
}

Signature ItemRecommender::signature() const {
  const VxFeatureType lists = items_.type() == VxFeatureType::string ? VxFeatureType::strings : VxFeatureType::ints;
  Signature signature{.inputs = {{"items", lists}}, .outputs = {{"recommendations", lists}}};
  if (usesRatings_) signature.inputs.push_back({"ratings", VxFeatureType::doubles});
  signature.inputs.push_back({"count", VxFeatureType::int_});
  return signature;
}

// Identifiers that the model does not know are dropped along with their ratings, so the history
// can be shorter than the input, even empty.
std::vector<RatedItem> ItemRecommender::historyIn(const VxFeatures& inputs) const {
  const bool areTexts = items_.type() == VxFeatureType::string;
  const VxFeatureValue& given = inputNamed(inputs, "items", areTexts ? VxFeatureType::strings : VxFeatureType::ints);
  const std::size_t size = areTexts ? given.stringsValue().size() : given.intsValue().size();
  std::vector<double> ratings(size, 1.0);
  if (usesRatings_) {
    // The length is compared with that of the identifiers before any are dropped, so that each
    // rating stays with its item.
    ratings = inputNamed(inputs, "ratings", VxFeatureType::doubles).doublesValue();
    if (ratings.size() != size)
      throw KBError(fmt::format("The input 'ratings' has {} numbers for {} items.", ratings.size(), size));
    if (!std::ranges::all_of(ratings, [](double rating) { return std::isfinite(rating); }))
      throw KBError("The input 'ratings' holds a number that is not finite.");
  }
  std::vector<RatedItem> history;
  for (std::size_t place = 0; place < size; ++place) {
    const auto number = areTexts ? numberOf(given.stringsValue()[place]) : numberOf(given.intsValue()[place]);
    if (number) history.push_back({*number, ratings[place]});
  }
  return history;
}

VxPrediction ItemRecommender::predict(const VxFeatures& inputs) const {
  std::int64_t count = defaultCount;
  // The presence is tested first, because `inputNamed` throws for a missing input.
  if (inputs.contains("count")) count = inputNamed(inputs, "count", VxFeatureType::int_).intValue();
  // This must precede the cast to an unsigned type below, where -1 would become an enormous count.
  if (count < 1) throw KBError(fmt::format("The input 'count' must be at least 1, but it is {}.", count));

  VxPrediction answer;
  std::vector<std::int64_t> integers;
  std::vector<std::string> texts;
  for (const auto& [item, score] : recommend(historyIn(inputs), static_cast<std::size_t>(count))) {
    answer.scores.push_back({items_[item], score});
    if (items_.type() == VxFeatureType::string)
      texts.push_back(items_[item].stringValue());
    else
      integers.push_back(items_[item].intValue());
  }
  // The type follows the items of the model, so an empty answer still has the type that the
  // signature promises.
  answer.value = items_.type() == VxFeatureType::string ? VxFeatureValue(std::move(texts)) : std::move(integers);
  return answer;
}

}  // namespace quenfold::inferra
