#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <Inferra/Labels.hpp>
#include <Inferra/Predictor.hpp>
#include <Kembrik/Unicode.hpp>

namespace quenfold::inferra {

/// How alike two items are, from the users who took them.
enum class ItemSimilarity : std::uint8_t {
  cosine,   ///< The cosine of the two items' columns of ratings, or of ones without ratings.
  jaccard,  ///< Shared users over all their users; with ratings, the sum of the smaller over the sum of the larger.
  pearson   ///< The correlation of the ratings of the users who rated both.
};

/// An item that a user took, by its number, and the rating, 1 where there are none.
struct RatedItem {
  std::uint32_t item;  ///< A number below `ItemRecommender::itemCount`.
  double rating;       ///< A finite number.
};

/// The history in item order, each item once, with the mean of its ratings in the order given.
[[nodiscard]] std::vector<RatedItem> mergedHistory(std::span<const RatedItem> history);

/// An item by its number, and how strongly it is recommended, or how similar it is to another.
struct ScoredItem {
  std::uint32_t item;  ///< A number below `ItemRecommender::itemCount`.
  double score;        ///< Higher is better.

  /// Compares both fields.
  friend bool operator==(const ScoredItem&, const ScoredItem&) = default;
};

/// A set of items, as `ItemRecommender::restrictionTo` makes it.
struct ItemRestriction {
  std::vector<std::uint32_t> byPopularity;  ///< The items, the most popular first.
  std::vector<std::uint8_t> allows;         ///< For each item number, 1 if it is in the set.
};

/// The items that a recommendation may pick from: all but `excluded`, or only those of a restriction.
struct ItemChoice {
  /// Item numbers in rising order that are never picked.
  std::span<const std::uint32_t> excluded;
  /// If not null, only these items, which `ItemRecommender::restrictionTo` made, may be picked.
  const ItemRestriction* restriction = nullptr;
  /// Whether the items of the history may be picked again.
  bool includesHistory = false;
};

/// Recommends items from a user's history: the neighbours of each item, found in training, vote for each other.
///
/// The score of an item is the sum, over the distinct items of the history, of its similarity to that item times the
/// history's weight on it, divided by the number of those items. The weight is the rating, or 1 without ratings; for
/// Pearson it is the rating less the item's mean rating in training. An item that is taken more than once counts once,
/// with the mean of its ratings. The best scores come first; equal scores go to the item that more users took, then to
/// the one that came first in training. Items that no neighbour votes for score 0, so that a history that says little
/// or nothing is filled up with popular items, and those with negative scores come last.
///
/// As a predictor it takes the history as "items", with "ratings" beside them for a model that was trained on ratings,
/// and the optional "count", 10 by default. It answers the list "recommendations", best first, with each item's score.
/// Items of the history are never recommended, and items that the model does not know are passed over.
class ItemRecommender final : public Predictor {
 public:
  /// Names this kind of predictor in a model file.
  static constexpr std::string_view tag = "item_similarity";
  /// The most neighbours of all items together: a model file holds no more.
  static constexpr std::uint64_t mostNeighbours = std::uint64_t{1} << 31;

  /// The neighbours of one item, best first.
  struct Neighbourhood {
    std::span<const std::uint32_t> items;  ///< The neighbours' numbers.
    std::span<const double> scores;        ///< Their similarities.
  };

  /// Items by number, how many users took each, each item's mean rating for Pearson (and nothing otherwise), and for
  /// each item the count of its neighbours, which follow each other in `neighbours` and `similarities`. The
  /// neighbours of an item are ordered as `ranksBefore` orders them, and never include the item itself.
  ItemRecommender(ItemSimilarity similarity, bool usesRatings, Labels items, std::vector<std::uint32_t> popularity,
                  std::vector<double> means, std::vector<std::uint32_t> neighbourCounts,
                  std::vector<std::uint32_t> neighbours, std::vector<double> similarities);

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static ItemRecommender read(kembrik::ArchiveReader& archive);

  /// @name What it is made of
  /// @{

  /// The similarity, whether ratings were used, and the items and their number, as trained.
  [[nodiscard]] ItemSimilarity similarity() const { return similarity_; }
  [[nodiscard]] bool usesRatings() const { return usesRatings_; }
  [[nodiscard]] const Labels& items() const { return items_; }
  [[nodiscard]] std::size_t itemCount() const { return items_.size(); }
  /// How many users took the item.
  [[nodiscard]] std::uint32_t popularity(std::uint32_t item) const { return popularity_[item]; }
  /// The item's neighbours, best first.
  [[nodiscard]] Neighbourhood neighbours(std::uint32_t item) const;
  /// @}

  /// The number of the item with that identifier: a whole number or a text of the items' type, texts matched by
  /// canonical equivalence. Nothing for any other.
  [[nodiscard]] std::optional<std::uint32_t> numberOf(const VxFeatureValue& identifier) const;

  /// Whether `first` goes before `second` among items of equal score: the more popular one, or else the lower number.
  [[nodiscard]] bool precedes(std::uint32_t first, std::uint32_t second) const {
    return popularity_[first] != popularity_[second] ? popularity_[first] > popularity_[second] : first < second;
  }
  /// Whether `first` goes before `second` in a list best first: the higher score, or of equal scores as `precedes`.
  [[nodiscard]] bool ranksBefore(const ScoredItem& first, const ScoredItem& second) const {
    return first.score != second.score ? first.score > second.score : precedes(first.item, second.item);
  }

  /// The set of these items, each a number below `itemCount`.
  [[nodiscard]] ItemRestriction restrictionTo(std::span<const std::uint32_t> items) const;

  /// Up to `count` items for a user who took `history`, best first, chosen from those that `choice` allows; fewer
  /// only if it allows fewer. Any number of threads can call it at once.
  [[nodiscard]] std::vector<ScoredItem> recommend(std::span<const RatedItem> history, std::size_t count,
                                                  const ItemChoice& choice = {}) const;

  /// @name As a predictor
  /// @{
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  /// The history as `recommend` takes it, from the inputs of a prediction.
  [[nodiscard]] std::vector<RatedItem> historyIn(const VxFeatures& inputs) const;
  /// The weight of a history's item with that mean rating.
  [[nodiscard]] double weightOf(const RatedItem& rated) const;

  ItemSimilarity similarity_;
  bool usesRatings_;
  Labels items_;
  std::vector<std::uint32_t> popularity_;
  std::vector<double> means_;
  std::vector<std::uint64_t> offsets_;
  std::vector<std::uint32_t> neighbours_;
  std::vector<double> similarities_;
  std::vector<std::uint32_t> byPopularity_;
  std::unordered_map<std::int64_t, std::uint32_t> integerNumbers_;
  std::unordered_map<std::string, std::uint32_t, kembrik::CanonicalHash, kembrik::CanonicalEqual> textNumbers_;
};

}  // namespace quenfold::inferra
