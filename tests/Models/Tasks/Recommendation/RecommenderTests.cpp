/*
 * Checks a recommender trained on small tables from end to end: the options it hands to its core
 * model, the input it refuses, the rows it returns, its evaluation and the model file it writes.
 * Most tests train on one table of ten ratings, small enough to work out the expected rows by
 * hand, while the main evaluation test draws more data and counts the hits itself. A constructor
 * throws on bad input, whereas a call on a trained recommender can also return a table or metrics
 * that carry the error.
 */
#include <filesystem>
#include <set>
#include <sstream>

#include <Kembrik/Random.hpp>

#include <quenfold/Models/Tasks/Recommendation/VxRecommender.hpp>

#include "Models/ModelRoad.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Parameters = VxRecommender::ModelParameters;
using Similarity = VxRecommender::SimilarityType;
using Algorithm = VxRecommender::ModelAlgorithmType;
using ValueType = VxDataValue::ValueType;

/// Four users, three items. Ratings by user: 1: A 5, B 3; 2: A 4, B 1, C 2; 3: B 4, C 5; 4: A 2, B 5, C 1.
VxDataTable handWorked() {
  // Users are integers and items strings, which the tests on identifier types rely on. Of the
  // twelve possible pairs two are absent, user 1 with C and user 3 with A, so those are all that
  // is left to recommend to known users.
  return {{"user", {1, 1, 2, 2, 2, 3, 3, 4, 4, 4}},
          {"item", {"A", "B", "A", "B", "C", "B", "C", "A", "B", "C"}},
          {"rating", {5, 3, 4, 1, 2, 4, 5, 2, 5, 1}}};
}

/// Interactions of 40 users with 30 items, the popular ones more often, and a later one of each user for testing.
std::pair<VxDataTable, VxDataTable> trainingAndTest() {
  kembrik::Random random(4);
  std::vector<std::int64_t> users, items, testUsers, testItems;
  for (std::int64_t user = 0; user < 40; ++user) {
    // Nine of a user's twelve draws go to training and the last three to testing. Odd users have
    // 100 added to their items, so a draw of 7 is item 7 for user 2 but item 107 for user 3, and
    // the two halves of the users share no item.
    for (int count = 0; count < 12; ++count) {
      // A product of two uniform draws leans towards zero, which makes low item numbers the
      // popular ones: 0.5 and 0.5 give 30 * 0.25 = 7.5, cut to item 7.
      const auto item = static_cast<std::int64_t>(30 * random.uniform() * random.uniform());
      (count < 9 ? users : testUsers).push_back(user);
      (count < 9 ? items : testItems).push_back(item + (user % 2) * 100);
    }
  }
  return {VxDataTable{{"user", users}, {"item", items}}, VxDataTable{{"person", testUsers}, {"thing", testItems}}};
}

std::vector<VxDataValue> cellsOf(const VxDataTable& table, const std::string& column) {
  return table[column].toArray();
}

TEST(Recommender, SendsItsParametersToTheCore) {
  const VxRecommender plain(handWorked(), "user", "item");
  const auto fields = [](const VxRecommender& recommender) {
    std::ostringstream text;
    for (const char* name : {"similarity_type", "threshold", "max_item_neighborhood_size", "max_data_passes", "target"})
      text << recommender._model()->attributeCell(name).debugDescription() << ' ';
    return text.str();
  };
  EXPECT_EQ(fields(plain), "cosine 0.001 64 1024 DataValue(Missing) ");
  EXPECT_EQ(plain.ratingColumn(), std::nullopt);
  EXPECT_EQ(plain._model()->type().description(), "ItemSimilarityRecommender");

  // Each option differs from its default here, so that one lost on the way to the core would show.
  for (const Similarity similarity : {Similarity::jaccard, Similarity::pearson}) {
    const VxRecommender rated(handWorked(), "user", "item", "rating",
                              {.algorithm = Algorithm::itemSimilarity(similarity),
                               .threshold = -0.5,
                               .maxCount = 2,
                               .maxSimilarityIterations = 3});
    EXPECT_EQ(fields(rated), description(similarity) + " -0.5 2 3 rating ");
    EXPECT_EQ(rated.ratingColumn(), "rating");
    EXPECT_EQ(rated.modelParameters().maxCount, 2);
  }
}

TEST(Recommender, RefusesColumnsAndDataThatItCannotUse) {
  const auto refusal = [](const std::string& user, const std::string& item, std::optional<std::string> rating) {
    return messageOf<QuenfoldError>([&] { return VxRecommender(handWorked(), user, item, rating); });
  };
  // Three wrong names, yet the user column alone is reported: the columns are checked in the order
  // user, item, rating, and the first failure ends the check.
  EXPECT_EQ(refusal("who", "what", "how"), "User column name 'who' is not present in the data table. ");
  EXPECT_EQ(refusal("user", "what", "how"), "Item column name 'what' is not present in the data table. ");
  EXPECT_EQ(refusal("user", "item", "how"), "Rating column name 'how' is not present in the data table. ");
  // Filtering by a column that does not exist gives a table that carries an error. The recommender
  // reports the user column it cannot find and then appends the table's own reason, so that the
  // root cause is not lost.
  const VxDataTable invalid = handWorked()[handWorked()["usr"] == 1];
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxRecommender(invalid, "user", "item"); }),
            "User column name 'user' is not present in the data table. " + invalid.error()->reason());
  EXPECT_THAT(messageOf<QuenfoldError>([] {
                return VxRecommender(handWorked(), "user", "item", std::nullopt,
                                     {.algorithm = Algorithm::itemSimilarity(Similarity::pearson)});
              }),
              HasSubstr("needs the option 'target'"));
  EXPECT_THAT(messageOf<QuenfoldError>([] { return VxRecommender(handWorked(), "user", "item", "item"); }),
              HasSubstr("ratings in column 'item' must be numbers"));
  EXPECT_THAT(messageOf<QuenfoldError>([] {
                return VxRecommender(VxDataTable{{"user", {VxDataValue(1), VxDataValue()}}, {"item", {1, 2}}}, "user",
                                     "item");
              }),
              HasSubstr("Column 'user', row 1: the identifier is missing."));
  EXPECT_THAT(messageOf<QuenfoldError>([] { return VxRecommender(handWorked(), "user", "item", {}, {.maxCount = 0}); }),
              HasSubstr("'max_item_neighborhood_size' must be at least 1"));
  // prefix(1) cuts the table to one row so that it matches the mask of one cell. The 0 in that
  // mask then drops this row, which leaves columns without rows.
  EXPECT_THAT(messageOf<QuenfoldError>([] {
                return VxRecommender(handWorked()[{"user", "item"}].prefix(1)[VxUntypedColumn{0}], "user", "item");
              }),
              HasSubstr("no rows"));
}

TEST(Recommender, RecommendsAndFindsSimilarItemsOnEveryRoad) {
  VxRecommender recommender(handWorked(), "user", "item");
  EXPECT_EQ(recommender.userIdentifierValueType(), ValueType::int_);
  EXPECT_EQ(recommender.itemIdentifierValueType(), ValueType::string);

  // User 1 lacks C alone and gets one row, user 2 has taken all three items and gets none, and the
  // unknown user 99 gets the two asked for. Ranks start again at 1 for each user.
  const VxDataTable mine = recommender.recommendations({1, 2, 99}, 2);
  EXPECT_THAT(mine.columnNames(), ElementsAre("user", "item", "score", "rank"));
  EXPECT_EQ(cellsOf(mine, "user"), (std::vector<VxDataValue>{1, 99, 99}));
  EXPECT_EQ(cellsOf(mine, "item"), (std::vector<VxDataValue>{"C", "B", "A"}));
  EXPECT_EQ(cellsOf(mine, "rank"), (std::vector<VxDataValue>{1, 1, 2}));
  EXPECT_EQ(cellsOf(recommender.recommendations(VxDataColumn<std::int64_t>{1, 2, 99}, 2), "item"),
            cellsOf(mine, "item"));

  // Exclusions are pairs of user and item. Without B, two items are left for 99, so the 3 asked
  // for is an upper limit and not a promised number of rows.
  const VxDataTable excluded{{"user", {99}}, {"item", {"B"}}};
  EXPECT_EQ(cellsOf(recommender.recommendations({99}, 3, std::nullopt, excluded), "item"),
            (std::vector<VxDataValue>{"A", "C"}));
  EXPECT_EQ(cellsOf(recommender.recommendations({1}, 3, std::nullopt, std::nullopt, false), "item"),
            (std::vector<VxDataValue>{"C", "B", "A"}));
  EXPECT_EQ(cellsOf(recommender.recommendations({99}, 3, std::vector<VxIdentifier>{"C"}), "item"),
            (std::vector<VxDataValue>{"C"}));

  // An unknown item adds no rows and causes no error. B is nearest to A by cosine over the users
  // who took them: A and B share 3 users, 3 / sqrt(3 * 4) = 0.87, while A and C share 2, 2 /
  // sqrt(3 * 3) = 0.67.
  const VxDataTable similar = recommender.getSimilarItems({"A", "unknown"}, 1);
  EXPECT_THAT(similar.columnNames(), ElementsAre("item", "similar", "score", "rank"));
  EXPECT_EQ(cellsOf(similar, "similar"), (std::vector<VxDataValue>{"B"}));
  EXPECT_EQ(recommender.getSimilarItems(VxDataColumn<std::string>{"B", "C"}).size().rows, 4);
  // Asking about no items is valid and has an empty answer, unlike asking for recommendations for
  // no users, which gives a table with an error.
  const VxDataTable none = recommender.getSimilarItems(std::vector<VxIdentifier>{});
  EXPECT_TRUE(none.isValid());
  EXPECT_EQ(none.size().rows, 0);

  // Pairs the input that the model itself takes, a user's items as strings and a count of one,
  // with the recommender's own first choice for that user. This is C for user 1, A for user 3, and
  // an empty list for users 2 and 4, who have taken everything.
  std::vector<Sample> samples;
  const VxDataTable interactions = handWorked();
  for (const std::int64_t user : {1, 2, 3, 4}) {
    std::vector<std::string> history;
    for (const auto& row : interactions.rows())
      if (row["user"] == VxDataValue(user)) history.push_back(*row["item"]->stringValue());
    std::vector<std::string> expected;
    for (const VxDataValue& item : cellsOf(recommender.recommendations({user}, 1), "item"))
      expected.push_back(*item.stringValue());
    samples.push_back({{{"items", history}, {"count", 1}}, expected});
  }
  expectSameModelFromFile(recommender, samples);

  // Comes last because it changes the recommender: once the user column is renamed, a request for
  // recommendations throws instead of returning a table.
  recommender.setUserIdentifierColumn("person");
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return recommender.recommendations({1}); }), HasSubstr("'user'"));
}

TEST(Recommender, GivesAnInvalidTableForIdentifiersThatItCannotTake) {
  VxRecommender recommender(handWorked(), "user", "item");
  const auto reasonOf = [](const VxDataTable& table) {
    EXPECT_EQ(table.size(), VxDataTable::Size{});
    return table.error() ? table.error()->reason() : "valid";
  };
  const std::string wrongUser = "Wrong user identifier type: provided String, expecting Int.";
  const std::string wrongItem = "Wrong item identifier type: provided Int, expecting String.";
  const std::string noUsers = "At least one user identifier is required for the model to make a recommendation.";
  const std::string noItems =
      "At least one item identifier is required for the model to restrict its recommendations to.";
  // The tables are computed here, before the recommender is altered further down. One wrong value
  // among right ones, as in {1, "2"}, is enough to refuse a list, and an empty list of candidates
  // is an error rather than a lack of restriction.
  const std::pair<VxDataTable, std::string> cases[] = {
      {recommender.recommendations(std::vector<VxIdentifier>{}), noUsers},
      {recommender.recommendations({"1"}), wrongUser},
      {recommender.recommendations({1, "2"}), wrongUser},
      {recommender.recommendations({1}, 10, std::vector<VxIdentifier>{}), noItems},
      {recommender.recommendations({1}, 10, std::vector<VxIdentifier>{"A", 2}), wrongItem},
      {recommender.recommendations(VxDataColumn<std::int64_t>(std::vector<std::int64_t>{})), noUsers},
      {recommender.recommendations(VxDataColumn<std::string>{"1"}), wrongUser},
      {recommender.getSimilarItems({"A", 2}), wrongItem},
  };
  for (const auto& [table, reason] : cases) EXPECT_EQ(reasonOf(table), reason);

  // Only the first cell of a column is checked; a column that carries an error throws its own.
  const VxDataColumn<std::int64_t> broken = VxDataColumn<std::int64_t>::from(handWorked()["nothing"]);
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return recommender.recommendations(broken); }), HasSubstr("nothing"));

  recommender.setUserIdentifierValueType(ValueType::invalid);
  EXPECT_EQ(reasonOf(recommender.recommendations({1})), "Wrong user identifier type: provided Int, expecting Missing.");
  EXPECT_EQ(recommender.evaluation(handWorked(), "user", "item").error()->reason(), "user type is not a Missing.\n");
}

TEST(Recommender, EvaluatesWithEnoughRecommendationsForEveryCutoff) {
  const auto [training, test] = trainingAndTest();
  const VxRecommender recommender(training, "user", "item");
  const VxRecommenderMetrics metrics = recommender.evaluation(test, "person", "thing", std::nullopt, {10, 5});
  ASSERT_TRUE(metrics.isValid()) << metrics.error()->reason();
  const VxDataTable table = metrics.precisionRecall();
  EXPECT_THAT(table.columnNames(), ElementsAre("user", "cutoff", "precision", "recall", "count"));
  ASSERT_EQ(table.size().rows, 80);

  // Each user's hits among its first 10 and 5 recommendations, counted here.
  bool hitsBeyondFive = false;
  for (std::int64_t user = 0; user < 40; ++user) {
    // A set, because an item drawn twice for a user counts once, both as a hit and in the number
    // that recall divides by.
    std::set<std::int64_t> wanted;
    for (const auto& row : test.rows())
      if (row["person"] == VxDataValue(user)) wanted.insert(*row["thing"]->intValue());
    const std::vector<VxDataValue> items = cellsOf(recommender.recommendations({user}, 10), "item");
    std::size_t hits[2] = {};
    for (std::size_t rank = 0; rank < items.size(); ++rank) {
      const bool hit = wanted.contains(*items[rank].intValue());
      hits[0] += hit;
      // Ranks count from zero here: a hit at rank 5 is the sixth recommendation, so it counts for
      // cutoff 10 but not for cutoff 5.
      hits[1] += hit && rank < 5;
      hitsBeyondFive |= hit && rank >= 5;
    }
    for (const std::int64_t cutoff : {10, 5}) {
      const std::int64_t row = user * 2 + (cutoff == 5);
      const std::size_t found = hits[cutoff == 5];
      EXPECT_EQ(table["user"][row], VxDataValue(user));
      EXPECT_EQ(table["cutoff"][row], VxDataValue(cutoff));
      EXPECT_EQ(table["count"][row], VxDataValue(static_cast<std::int64_t>(wanted.size())));
      // Precision divides by the cutoff even if fewer items were recommended. Two hits among the
      // first five with three wanted items give a precision of 2 / 5 = 0.4 and a recall of 2 / 3.
      // Each user has test rows, so recall does not divide by zero.
      EXPECT_DOUBLE_EQ(*table["precision"][row].doubleValue(), static_cast<double>(found) / cutoff) << user;
      EXPECT_DOUBLE_EQ(*table["recall"][row].doubleValue(), static_cast<double>(found) / wanted.size()) << user;
    }
  }
  // Without a hit in places 6 to 10, both cutoffs would rest on the same hits, and an evaluation
  // that fetched just five recommendations would pass unnoticed.
  EXPECT_TRUE(hitsBeyondFive);
  EXPECT_TRUE(recommender.evaluation(test, "person", "thing").excludingObserved());
  EXPECT_EQ(recommender.evaluation(test, "person", "thing").precisionRecall()["cutoff"].toArray().size(), 200);
  EXPECT_FALSE(recommender.evaluation(test, "person", "thing", std::nullopt, {1}, false).excludingObserved());
}

TEST(Recommender, CarriesWhatKeptTheEvaluationFromHappening) {
  const VxRecommender recommender(handWorked(), "user", "item", "rating");
  const std::string failed = "Failed to generate evaluation for the provided data";
  const VxDataTable gappy{{"user", {VxDataValue(1), VxDataValue()}}, {"item", {"A", "B"}}};
  struct Case {
    VxDataTable table;
    std::optional<std::string> rating;
    std::vector<std::int64_t> cutoffs;
    std::string reason;
  };
  // Users go up to 4, so the filter `> 5` leaves a table with columns but no rows. The identifier
  // "1" is refused for its type although it looks like a known user. A missing identifier, no
  // cutoffs and a cutoff of zero share one general text.
  for (const auto& [table, rating, cutoffs, reason] : {
           Case{
               handWorked()[{"item"}], std::nullopt, {1}, "User column name 'user' is not present in the data table. "},
           Case{handWorked()[handWorked()["user"] > 5], std::nullopt, {1}, "The DataTable is empty."},
           Case{VxDataTable{{"user", {"1"}}, {"item", {"A"}}}, std::nullopt, {1}, "user type is not a Int.\n"},
           Case{handWorked(), "stars", {1}, "Rating column name 'stars' is not present in the data table. "},
           Case{gappy, std::nullopt, {1}, failed},
           Case{handWorked(), "rating", {}, failed},
           Case{handWorked(), "rating", {0}, failed},
       }) {
    // The last argument asks to keep observed items, yet metrics that carry an error report
    // excludingObserved() as true: the choice made here does not show in them.
    const VxRecommenderMetrics metrics = recommender.evaluation(table, "user", "item", rating, cutoffs, false);
    ASSERT_FALSE(metrics.isValid()) << reason;
    EXPECT_EQ(metrics.error()->reason(), reason);
    EXPECT_EQ(metrics.precisionRecall().size(), VxDataTable::Size{});
    EXPECT_TRUE(metrics.excludingObserved());
  }
}

TEST(Recommender, WritesItsModelFileUnderTheNameOfItsKind) {
  const VxRecommender recommender(handWorked(), "user", "item", "rating");
  const TemporaryFolder folder;
  // The path names a folder, and the file in it is named after the kind of model, which the load
  // below has to know.
  recommender.writeToFile(folder / "models/");
  const VxModel model = VxModel::modelWithContentsOfURL(URL(folder / "models/ItemSimilarityRecommender.vxmodel"));
  EXPECT_EQ(model.kind(), "item_similarity");
  EXPECT_EQ(model.prediction({{"items", std::vector<std::string>{"A"}}, {"ratings", std::vector{4.0}}}).value,
            VxFeatureValue(std::vector<std::string>{"B", "C"}));
}

TEST(Recommender, DescribesItsChoices) {
  // Just the first entry spells out std::pair: it fixes the element type from which the braces
  // after it are built.
  for (const auto& [similarity, name] :
       {std::pair{Similarity::cosine, "cosine"}, {Similarity::jaccard, "jaccard"}, {Similarity::pearson, "pearson"}}) {
    EXPECT_EQ(description(similarity), name);
    EXPECT_EQ(debugDescription(similarity), name);
    EXPECT_EQ(trellenDescription(similarity).string(), name);
    EXPECT_EQ(Algorithm::itemSimilarity(similarity).description(), "Item similarity");
  }
}

}  // namespace
}  // namespace quenfold::test
