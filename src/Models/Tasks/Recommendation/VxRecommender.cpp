/*
 * Trains a recommender on user, item and optional rating columns, and answers queries for
 * recommendations, similar items and evaluation. The constructor records the column names and the
 * identifier types of the training table; later queries are checked against those types and sent
 * under those names. The identifier and column forms of a query meet in `recommend` or
 * `similarItems`, which call the model by method name. An evaluation makes recommendations for its
 * own test users first, then has the model score them against the test table.
 */
#include <algorithm>
#include <utility>

#include <quenfold/Models/Tasks/Recommendation/VxRecommender.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/CoreArguments.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

using Option = _TrainingOption;
using ValueType = VxDataValue::ValueType;

// The similarity travels as the text that `description` gives it, so changing those names changes
// what the learner receives.
std::vector<Option> validateAndConvertParameters(const _RecommenderParameters& parameters,
                                                 const std::string& userColumn, const std::string& itemColumn,
                                                 const std::optional<std::string>& ratingColumn) {
  return {Option::recommenderColumnNames(userColumn, itemColumn, ratingColumn),
          Option::recommenderAlgorithm(description(parameters.algorithm.similarity())),
          Option::recommenderOptions(parameters.threshold, parameters.maxCount, parameters.maxSimilarityIterations),
          Option::recommenderExtraData(parameters.nearestItems)};
}

// User and item columns are required, a rating column only if one is named. The target is passed
// empty and the features unset, because the roles of the columns reach the learner through the
// first option.
std::shared_ptr<_Model> trained(const VxDataTable& table, const std::string& userColumn, const std::string& itemColumn,
                                const std::optional<std::string>& ratingColumn,
                                const _RecommenderParameters& parameters) {
  _ValidationUtilities::validateTableFormat(table, "User", {userColumn});
  _ValidationUtilities::validateTableFormat(table, "Item", {itemColumn});
  if (ratingColumn) _ValidationUtilities::validateTableFormat(table, "Rating", {*ratingColumn});
  return std::make_shared<_Model>(_ModelType::iterSimilarityRecommender, table, "", std::nullopt,
                                  validateAndConvertParameters(parameters, userColumn, itemColumn, ratingColumn));
}

/// The type of the column's first cell; `invalid` for a column that carries an error.
ValueType firstTypeOf(const VxUntypedColumn& column) {
  // A column with an error has no underlying column, which is why the pointer is tested before a
  // cell is read.
  const auto live = column.underlyingColumn();
  return live ? live->valueAtIndex(0).type() : ValueType::invalid;
}

const std::string wrongUser = "Wrong user identifier type: provided ";
const std::string wrongItem = "Wrong item identifier type: provided ";

/// The invalid table of an identifier of the type `provided`; `refusal` says whether a user's or an item's.
VxDataTable wrongType(const std::string& refusal, ValueType provided, ValueType expected) {
  return VxDataTable(
      QuenfoldError::generic(refusal + description(provided) + ", expecting " + description(expected) + "."));
}

/// The invalid table for the first identifier whose type is not `expected`, if there is one.
std::optional<VxDataTable> typeCheck(const std::vector<VxIdentifier>& identifiers, const std::string& refusal,
                                     ValueType expected) {
  // The search stops at the first mismatch. An empty list yields no refusal, so `recommendations`
  // tests for emptiness itself.
  for (const VxIdentifier& identifier : identifiers)
    if (identifier.identifierValue().type() != expected)
      return wrongType(refusal, identifier.identifierValue().type(), expected);
  return std::nullopt;
}

// Keeps the order and any duplicates of the identifiers.
VxUntypedColumn columnOf(const std::vector<VxIdentifier>& identifiers) {
  std::vector<VxDataValue> cells;
  for (const VxIdentifier& identifier : identifiers) cells.push_back(identifier.identifierValue());
  return cells;
}

const std::string noUsers = "At least one user identifier is required for the model to make a recommendation.";
const std::string noItems =
    "At least one item identifier is required for the model to restrict its recommendations to.";

}  // namespace

// Training is part of the base class and so runs before the members are set: `trained` has
// validated the columns by the time `firstTypeOf` reads them. The two types recorded here are what
// every later identifier is compared with.
VxRecommender::VxRecommender(const VxDataTable& trainingData, const std::string& userColumn,
                             const std::string& itemColumn, const std::optional<std::string>& ratingColumn,
                             const ModelParameters& parameters)
    : _Trainer(
          whereMemoryRunsOut("training a recommender",
                             [&] { return trained(trainingData, userColumn, itemColumn, ratingColumn, parameters); })),
      itemColumn_(itemColumn),
      itemType_(firstTypeOf(trainingData[itemColumn])),
      userColumn_(userColumn),
      userType_(firstTypeOf(trainingData[userColumn])),
      ratingColumn_(ratingColumn),
      parameters_(parameters) {}

// Errors take two routes: unsuitable identifiers come back as an invalid table, while a reply from
// the model that is no table makes `recommend` throw. Callers have to be ready for both.
VxDataTable VxRecommender::recommendations(const std::vector<VxIdentifier>& users, std::int64_t maxCount,
                                           const std::optional<std::vector<VxIdentifier>>& restrictingToItems,
                                           const std::optional<VxDataTable>& excluding, bool excludingObserved) const {
  if (users.empty()) return VxDataTable(QuenfoldError::generic(noUsers));
  if (auto refusal = typeCheck(users, wrongUser, userType_)) return *refusal;
  if (restrictingToItems) {
    if (restrictingToItems->empty()) return VxDataTable(QuenfoldError::generic(noItems));
    if (auto refusal = typeCheck(*restrictingToItems, wrongItem, itemType_)) return *refusal;
  }
  // No restriction and an empty restriction differ: the first stays unset and allows all items,
  // the second was refused above.
  const std::optional<VxUntypedColumn> items =
      restrictingToItems ? std::optional(columnOf(*restrictingToItems)) : std::nullopt;
  return recommend(columnOf(users), maxCount, items, excluding, excludingObserved);
}

// The same checks as for identifier lists, made on a sample's count and first type. Only
// `firstType` is compared, so later cells of the column are not looked at here.
VxDataTable VxRecommender::columnRecommendations(const _ColumnSample& users,
                                                 const std::optional<_ColumnSample>& restrictingToItems,
                                                 std::int64_t maxCount, const std::optional<VxDataTable>& excluding,
                                                 bool excludingObserved) const {
  if (users.count == 0) return VxDataTable(QuenfoldError::generic(noUsers));
  if (users.firstType != userType_) return wrongType(wrongUser, users.firstType, userType_);
  if (restrictingToItems) {
    if (restrictingToItems->count == 0) return VxDataTable(QuenfoldError::generic(noItems));
    if (restrictingToItems->firstType != itemType_)
      return wrongType(wrongItem, restrictingToItems->firstType, itemType_);
  }
  const std::optional<VxUntypedColumn> items =
      restrictingToItems ? std::optional(restrictingToItems->column) : std::nullopt;
  return recommend(users.column, maxCount, items, excluding, excludingObserved);
}

VxDataTable VxRecommender::recommend(const VxUntypedColumn& users, std::int64_t maxCount,
                                     const std::optional<VxUntypedColumn>& restricting,
                                     const std::optional<VxDataTable>& excluding, bool excludingObserved) const {
  QNFParameters arguments;
  // The users form a table of one column that bears the training name, whatever name the caller's
  // column had.
  arguments.add(recommenderParameterRecommendQueryKey, VxDataTable({{userColumn_, users}}).getImpl());
  arguments.add(recommenderParameterRecommendTopKKey, QNFFeatureValue(maxCount));
  // The restriction and exclusion keys are added only when given, so the model can tell an absent
  // one from an empty table.
  if (restricting)
    arguments.add(recommenderParameterRecommendRestrictionsKey, VxDataTable({{itemColumn_, *restricting}}).getImpl());
  if (excluding) arguments.add(recommenderParameterRecommendExcludingKey, excluding->getImpl());
  // The flag is sent as an integer, 1 for true and 0 for false.
  arguments.add(recommenderParameterRecommendExcludingObservedKey, QNFFeatureValue(std::int64_t{excludingObserved}));
  const auto table = _model()->callFunction(recommendMethodName, arguments).as<VxDataTable>();
  // The conversion gives no value if the reply is of another kind, so this test must come before
  // the dereference.
  if (!table) throw QuenfoldError::generic("recommend return is not a table");
  return *table;
}

// Identifiers of the wrong type come back as an invalid table, as in `recommendations`, without a
// call to the model.
VxDataTable VxRecommender::getSimilarItems(const std::vector<VxIdentifier>& items, std::int64_t maxCount) const {
  if (auto refusal = typeCheck(items, wrongItem, itemType_)) return *refusal;
  return similarItems(columnOf(items), maxCount);
}

VxDataTable VxRecommender::similarItems(const VxUntypedColumn& items, std::int64_t maxCount) const {
  const QNFParameters arguments = coreArguments({{getSimilarItemsParameterNameItems, items},
                                                 {getSimilarItemsParameterNameK, maxCount},
                                                 {getSimilarItemsParameterNameVerbose, std::int64_t{0}},
                                                 {getSimilarItemsParameterNameGetAllItems, std::int64_t{0}}});
  const auto table = _model()->callFunction(getSimilarItemsMethodName, arguments).as<VxDataTable>();
  if (!table) throw QuenfoldError::generic("getSimilarItems return is not a table");
  return *table;
}

// Failures are reported in two ways. A `QuenfoldError` from the checks is returned unchanged in
// the metrics, so the caller learns which column is at fault; anything thrown during the scoring
// is replaced by one general message, which also hides the more specific texts of
// `recommenderEvaluation`.
VxRecommenderMetrics VxRecommender::evaluation(const VxDataTable& testingData, const std::string& userColumn,
                                               const std::string& itemColumn,
                                               const std::optional<std::string>& ratingColumn,
                                               const std::vector<std::int64_t>& cutoffs, bool excludingObserved) const {
  try {
    _ValidationUtilities::validateTableFormat(testingData, "User", {userColumn});
    _ValidationUtilities::validateTableFormat(testingData, "Item", {itemColumn});
    _ValidationUtilities::validateTableTypes(testingData, {userColumn}, userType_);
    _ValidationUtilities::validateTableTypes(testingData, {itemColumn}, itemType_);
    if (ratingColumn) _ValidationUtilities::validateTableFormat(testingData, "Rating", {*ratingColumn});
  } catch (const QuenfoldError& error) {
    return VxRecommenderMetrics(error);
  }

  // Only the needed columns are taken over, then renamed to the training names, under which
  // `recommenderEvaluation` and the model look them up. Test columns "u" and "i" become "user" and
  // "item" if the model was trained with those.
  VxDataTable prepared = testingData[{userColumn, itemColumn}];
  prepared.renameColumn(userColumn, userColumn_);
  prepared.renameColumn(itemColumn, itemColumn_);
  // Ratings take part only if both the training and this call named a rating column; otherwise
  // they are left out without an error.
  if (ratingColumn && ratingColumn_) prepared.addColumn(testingData[*ratingColumn], *ratingColumn_);
  try {
    return VxRecommenderMetrics(recommenderEvaluation(prepared, cutoffs, excludingObserved), excludingObserved);
  } catch (...) {
    return VxRecommenderMetrics(QuenfoldError::generic("Failed to generate evaluation for the provided data"));
  }
}

VxDataTable VxRecommender::recommenderEvaluation(const VxDataTable& testingData,
                                                 const std::vector<std::int64_t>& cutoffs,
                                                 bool excludingObserved) const {
  // The loop below can build identifiers from integers and strings only. Refusing other types here
  // lets its `else` branch take the cell for a string.
  if (userType_ != ValueType::int_ && userType_ != ValueType::string)
    throw QuenfoldError::generic("Unexpected user identifier value type");
  // A user with several test rows is asked about once, so the recommendations hold no repeated
  // sets for that user.
  const VxUntypedColumn distinct = testingData[userColumn_].dropDuplicates();
  std::vector<VxIdentifier> users;
  for (std::int64_t row = 0; row < distinct.count(); ++row) {
    const VxDataValue cell = distinct._result.get().valueAtIndex(row);
    // The type must match before the cell's value is dereferenced below, as a missing or different
    // value would give an empty optional.
    if (cell.type() != userType_) throw QuenfoldError::generic("A user identifier is missing or of another type.");
    if (userType_ == ValueType::int_)
      users.emplace_back(*cell.intValue());
    else
      users.emplace_back(*cell.stringValue());
  }
  // The maximum of an empty range is undefined, so this check has to precede it. Cut-offs of 5, 20
  // and 10 lead to one query with a count of 20, which serves all three.
  if (cutoffs.empty()) throw QuenfoldError::generic("At least one cut-off is required.");

  // Enough recommendations for every cut-off, whatever their order.
  const std::int64_t count = std::ranges::max(cutoffs);
  VxDataTable recommended;
  try {
    recommended = recommendations(users, count, std::nullopt, std::nullopt, excludingObserved);
  } catch (...) {
    throw QuenfoldError::generic("Unable to generate recommendations for provided testingData");
  }
  // The test table is handed over with the recommendations, so both must name users and items as
  // in training; `evaluation` has seen to that for the test table.
  const QNFParameters arguments = coreArguments({{recommendPrecisionAndRecallValidationDataName, testingData},
                                                 {recommendPrecisionAndRecallRecommendOutputName, recommended},
                                                 {recommendPrecisionAndRecallCutoffName, cutoffs}});
  const auto table = _model()->callFunction(recommendPrecisionAndRecallMethodName, arguments).as<VxDataTable>();
  if (!table) throw QuenfoldError::generic("Evaluatiuon return is not a table");
  return *table;
}

}  // namespace quenfold
