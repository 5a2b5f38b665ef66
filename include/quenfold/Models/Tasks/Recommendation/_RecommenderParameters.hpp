#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include <Kembrik/AttributedString.hpp>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

/// `VxRecommender::SimilarityType`: how alike two items are, from the users who took both.
///
/// - `cosine`: the cosine of the two items' ratings by user, or of ones without ratings.
/// - `jaccard`: the users who took both over those who took either; with ratings, which must not be negative, the sum
///   over users of the smaller rating over the sum of the larger.
/// - `pearson`: the correlation of the ratings of the users who rated both. It needs ratings, and can be negative.
enum class _SimilarityType { cosine, jaccard, pearson };

/// "cosine", "jaccard" or "pearson": also what the core calls them.
[[nodiscard]] std::string description(_SimilarityType type);
/// The same as `description`.
[[nodiscard]] std::string debugDescription(_SimilarityType type);
/// The `description`, without attributes.
[[nodiscard]] KBAttributedString trellenDescription(_SimilarityType type);
/// Prints the `description`.
std::ostream& operator<<(std::ostream& stream, _SimilarityType type);

/// `VxRecommender::ModelAlgorithmType`: the way of recommending, of which there is one.
class _RecommenderAlgorithmType {
 public:
  /// Items are recommended for their similarity to those that a user took.
  [[nodiscard]] static _RecommenderAlgorithmType itemSimilarity(_SimilarityType similarity) {
    return _RecommenderAlgorithmType(similarity);
  }

  /// The similarity of `itemSimilarity`.
  [[nodiscard]] _SimilarityType similarity() const { return similarity_; }

  /// @name Texts
  /// @{

  /// Each is "Item similarity", whatever the similarity.
  [[nodiscard]] std::string description() const { return "Item similarity"; }
  [[nodiscard]] std::string debugDescription() const { return description(); }
  [[nodiscard]] KBAttributedString trellenDescription() const { return KBAttributedString(description()); }
  /// @}

  /// Equal if the similarities are.
  friend bool operator==(const _RecommenderAlgorithmType&, const _RecommenderAlgorithmType&) = default;

 private:
  explicit _RecommenderAlgorithmType(_SimilarityType similarity) : similarity_(similarity) {}

  _SimilarityType similarity_;
};

/// `VxRecommender::ModelParameters`: the options of a training. None is checked here: the core refuses what it cannot
/// use when it trains.
struct _RecommenderParameters {
  /// How items are compared.
  _RecommenderAlgorithmType algorithm = _RecommenderAlgorithmType::itemSimilarity(_SimilarityType::cosine);
  /// Items less similar than this are no neighbours.
  double threshold = 0.001;
  /// The most neighbours that an item keeps, at least 1: the most similar ones.
  std::int64_t maxCount = 64;
  /// Neighbours given instead of found: a table of the item column, "similar" (an item of the same type) and "score"
  /// (a number), one row for each pair, which may also have the column "rank" of `VxRecommender::getSimilarItems`.
  /// Items in it that the interactions lack can be recommended too. `threshold` and `maxCount` choose among its pairs.
  std::optional<VxDataTable> nearestItems;
  /// The most passes, at least 1, that the search for neighbours makes over the interactions. More passes need less
  /// memory when there are very many items; the neighbours are the same however many there are.
  std::int64_t maxSimilarityIterations = 1024;
};

}  // namespace quenfold
