#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <quenfold/Models/Tasks/Recommendation/VxIdentifier.hpp>
#include <quenfold/Models/Tasks/Recommendation/VxRecommenderMetrics.hpp>
#include <quenfold/Models/Tasks/Recommendation/_RecommenderParameters.hpp>
#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {

/// Recommends items for their similarity to those that a user took.
///
///     VxDataTable ratings("ratings.csv");  // user, movie, stars
///     VxRecommender recommender(ratings, "user", "movie", "stars");
///     std::cout << recommender.recommendations({42, 7}, 5) << '\n';
///     recommender.write("Movies.vxmodel");
///
/// Training finds, for each item, the items most similar to it (its neighbours) from the users who took both. Users and
/// items are whole numbers or texts; a pair that comes more than once counts once, with the mean of its ratings. An
/// item's score for a user is the mean, over the user's items, of its similarity to each times the user's rating of it
/// (1 without ratings; for Pearson, the rating less the item's mean). The best scores come first, and equal scores go
/// to the item that more users took. A user that the model does not know, or one whose items have too few neighbours,
/// gets the most popular items in their place. Restrictions and exclusions always hold.
///
/// The model file holds the items' neighbours and their popularity, and no user's history: `model()` recommends from
/// the inputs "items" (whole numbers or texts) and "ratings" (numbers; only for a model trained on ratings), and the
/// optional "count", and gives the list "recommendations" with each item's score.
///
/// The tables, with the columns named as in training:
/// - recommendations: the user column, the item column, "score" (a number) and "rank" (from 1), the users in the order
///   asked for, each user's items best first;
/// - similar items: the item column, "similar" (an item), "score" (the similarity) and "rank" (from 1);
/// - an exclusion table: the user and the item column, one row for each item that the user must not be recommended;
///   its other columns are not read;
/// - the nearest items of `ModelParameters`: see there;
/// - an evaluation's precision and recall: see `VxRecommenderMetrics::precisionRecall`.
class VxRecommender : public _Trainer {
 public:
  using ModelParameters = _RecommenderParameters;        ///< The options of a training.
  using ModelAlgorithmType = _RecommenderAlgorithmType;  ///< The way of recommending.
  using SimilarityType = _SimilarityType;                ///< How items are compared.

  /// Trains on one row for each interaction. Throws `QuenfoldError::type` for a column that is not in the table (users
  /// first, then items, then ratings), and `QuenfoldError::generic` if the core refuses the data or an option: an
  /// identifier that is missing or neither a whole number nor a text, a rating that is not a finite number, Pearson
  /// without ratings, Jaccard with a negative rating, an empty table, or a count below one.
  VxRecommender(const VxDataTable& trainingData, const std::string& userColumn, const std::string& itemColumn,
                const std::optional<std::string>& ratingColumn = std::nullopt, const ModelParameters& parameters = {});

  /// The options that the model was trained with.
  [[nodiscard]] const ModelParameters& modelParameters() const { return parameters_; }

  /// @name What queries are checked against
  /// @{

  /// Set at training from the names and the first cells of the columns. Changing them changes nothing in the model, but
  /// every later query names its tables' columns, and checks its identifiers, by what they then are.
  [[nodiscard]] const std::string& itemIdentifierColumn() const { return itemColumn_; }
  void setItemIdentifierColumn(std::string name) { itemColumn_ = std::move(name); }
  [[nodiscard]] VxDataValue::ValueType itemIdentifierValueType() const { return itemType_; }
  void setItemIdentifierValueType(VxDataValue::ValueType type) { itemType_ = type; }
  [[nodiscard]] const std::string& userIdentifierColumn() const { return userColumn_; }
  void setUserIdentifierColumn(std::string name) { userColumn_ = std::move(name); }
  [[nodiscard]] VxDataValue::ValueType userIdentifierValueType() const { return userType_; }
  void setUserIdentifierValueType(VxDataValue::ValueType type) { userType_ = type; }
  [[nodiscard]] const std::optional<std::string>& ratingColumn() const { return ratingColumn_; }
  void setRatingColumn(std::optional<std::string> name) { ratingColumn_ = std::move(name); }
  /// @}

  /// The `maxCount` best items for each of `users`, as a table of recommendations, chosen among `restrictingToItems`
  /// if they are given, and never those that `excluding` names for the user, nor, if `excludingObserved`, those that
  /// the user took in training.
  ///
  /// No users, an empty restriction, or an identifier of another type than recorded give an invalid table, and nothing
  /// is asked of the core. What fails after that throws `QuenfoldError`.
  [[nodiscard]] VxDataTable recommendations(
      const std::vector<VxIdentifier>& users, std::int64_t maxCount = 10,
      const std::optional<std::vector<VxIdentifier>>& restrictingToItems = std::nullopt,
      const std::optional<VxDataTable>& excluding = std::nullopt, bool excludingObserved = true) const;
  /// The same for columns, of which only the first cell is checked for its type.
  template <VxDataValueConvertible T>
    requires std::constructible_from<VxIdentifier, const T&>
  [[nodiscard]] VxDataTable recommendations(const VxDataColumn<T>& users, std::int64_t maxCount = 10,
                                            const std::optional<VxDataColumn<T>>& restrictingToItems = std::nullopt,
                                            const std::optional<VxDataTable>& excluding = std::nullopt,
                                            bool excludingObserved = true) const {
    const auto sampleOf = [](const VxDataColumn<T>& column) {
      return _ColumnSample{column, column.count(), VxIdentifier(column[0]).identifierValue().type()};
    };
    return columnRecommendations(sampleOf(users),
                                 restrictingToItems ? std::optional(sampleOf(*restrictingToItems)) : std::nullopt,
                                 maxCount, excluding, excludingObserved);
  }

  /// The `maxCount` nearest neighbours of each of `items`, as a table of similar items. Items that the model does not
  /// know have none. An identifier of another type than recorded gives an invalid table; what fails after that throws
  /// `QuenfoldError`.
  [[nodiscard]] VxDataTable getSimilarItems(const std::vector<VxIdentifier>& items, std::int64_t maxCount = 10) const;
  /// The same for a column, which is not checked here.
  template <VxDataValueConvertible T>
  [[nodiscard]] VxDataTable getSimilarItems(const VxDataColumn<T>& items, std::int64_t maxCount = 10) const {
    return similarItems(items, maxCount);
  }

  /// How well the recommendations for the users of `testingData` match the items they took there, at each of
  /// `cutoffs`: as many recommendations as the largest cut-off are made for each distinct user. Never throws: the
  /// metrics carry what failed.
  [[nodiscard]] VxRecommenderMetrics evaluation(const VxDataTable& testingData, const std::string& userColumn,
                                                const std::string& itemColumn,
                                                const std::optional<std::string>& ratingColumn = std::nullopt,
                                                const std::vector<std::int64_t>& cutoffs = {1, 2, 3, 4, 5},
                                                bool excludingObserved = true) const;

 private:
  /// A column of identifiers, with its count and the type of its first cell.
  struct _ColumnSample {
    VxUntypedColumn column;
    std::int64_t count;
    VxDataValue::ValueType firstType;
  };

  [[nodiscard]] VxDataTable columnRecommendations(const _ColumnSample& users,
                                                  const std::optional<_ColumnSample>& restrictingToItems,
                                                  std::int64_t maxCount, const std::optional<VxDataTable>& excluding,
                                                  bool excludingObserved) const;
  [[nodiscard]] VxDataTable recommend(const VxUntypedColumn& users, std::int64_t maxCount,
                                      const std::optional<VxUntypedColumn>& restricting,
                                      const std::optional<VxDataTable>& excluding, bool excludingObserved) const;
  [[nodiscard]] VxDataTable similarItems(const VxUntypedColumn& items, std::int64_t maxCount) const;
  [[nodiscard]] VxDataTable recommenderEvaluation(const VxDataTable& testingData,
                                                  const std::vector<std::int64_t>& cutoffs,
                                                  bool excludingObserved) const;

  std::string itemColumn_;
  VxDataValue::ValueType itemType_;
  std::string userColumn_;
  VxDataValue::ValueType userType_;
  std::optional<std::string> ratingColumn_;
  ModelParameters parameters_;
};

}  // namespace quenfold
