/*
 * Trains item similarity models on small tables and checks what they answer against worked
 * numbers, against other ways of computing the same thing, or against an expected error message.
 * Most tests go through the named calls of `Model`: `trainedOn` fills in the column options and
 * trains, then `similaritiesOf` and `recommended` turn the returned tables into plain containers
 * that can be compared. The test of passes goes below that layer and calls `neighbourhoodsOf`
 * itself. The last test saves a model, loads the file and expects the same recommendations from a
 * user's history alone.
 */
#include <cmath>
#include <map>

#include <Inferra/ItemRecommender.hpp>
#include <Kembrik/Random.hpp>

#include "Kinds/Model.hpp"
#include "Learners/FeatureValues.hpp"
#include "Learners/Recommender/Neighbourhoods.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {
namespace {

using testing::HasSubstr;

/// Four users, three items. Ratings by user: 1: A 5, B 3; 2: A 4, B 1, C 2; 3: B 4, C 5; 4: A 2, B 5, C 1.
Table handWorked() {
  // Users are whole numbers and items are texts, so a test can offer the wrong type for either. B
  // has four users, A and C three each; the popularity orders expected below rest on these counts.
  return {{"user", columnOf({1, 1, 2, 2, 2, 3, 3, 4, 4, 4})},
          {"item", columnOf({"A", "B", "A", "B", "C", "B", "C", "A", "B", "C"})},
          {"rating", columnOf({5, 3, 4, 1, 2, 4, 5, 2, 5, 1})}};
}

// Without `options` no rating column is named, so the ratings are ignored and only who took what
// counts. The expected scores of such models are cosines.
Model trainedOn(const Table& dataset, const Dictionary& options = {}, const Parameters& extra = {}) {
  Dictionary all{{"user_id", "user"}, {"item_id", "item"}};
  // The caller's options go in after the two column names, so a test can replace those too, as the
  // one that names the column 'product' does.
  for (const auto& [key, value] : options) all.set(key, value);
  Model model("item_similarity");
  model.call("train", {{"dataset", dataset},
                       {"user_data", Table()},
                       {"item_data", Table()},
                       {"opts", std::move(all)},
                       {"extra_data", extra}});
  return model;
}

/// Every pair of neighbours and its score.
std::map<std::pair<std::string, std::string>, double> similaritiesOf(Model& model) {
  // `k` is far above the number of items in the small tables, so it cuts nothing off and only the
  // threshold and the size of the neighbourhoods limit the result.
  const auto table = model.call("get_similar_items", {{"get_all_items", 1}, {"k", 100}}).as<Table>();
  std::map<std::pair<std::string, std::string>, double> scores;
  for (std::size_t row = 0; row < table.rowCount(); ++row)
    scores[{table.column("item")[row].text(), table.column("similar")[row].text()}] = table.column("score")[row].real();
  return scores;
}

/// The items recommended to `user`, best first.
List recommended(Model& model, const Value& user, Parameters more = {}) {
  // `more` is a copy, so adding the query leaves the caller's parameters alone. The user is a
  // `Value`, which gives the query column the type of the identifier passed in.
  more.set("query", Table{{"user", columnOf({user})}});
  const auto table = model.call("recommend", more).as<Table>();
  List items;
  for (std::size_t row = 0; row < table.rowCount(); ++row) items.push_back(table.column("item")[row]);
  return items;
}

// With ratings, Jaccard divides the sum of the smaller ratings by the sum of the larger ones, a
// missing rating being 0: for A and B, (3 + 1 + 0 + 2) / (5 + 4 + 4 + 5) = 6 / 18. Cosine takes
// 5·3 + 4·1 + 2·5 = 29 over the root of 45 · 51. Pearson uses only the users of both items, and
// their means: for A and C, users 2 and 4 rate 4, 2 and 2, 1, which gives 1.
TEST(ItemSimilarity, MatchesSimilaritiesWorkedByHand) {
  struct Case {
    const char* similarity;
    bool isRated;
    double ab, ac, bc;
  };
  for (const auto& [similarity, isRated, ab, ac, bc] : {
           Case{"jaccard", false, 3.0 / 4, 2.0 / 4, 3.0 / 4},
           Case{"jaccard", true, 6.0 / 18, 3.0 / 16, 6.0 / 15},
           Case{"cosine", false, 3 / std::sqrt(12.0), 2.0 / 3, 3 / std::sqrt(12.0)},
           Case{"cosine", true, 29 / std::sqrt(45.0 * 51), 10 / std::sqrt(45.0 * 30), 27 / std::sqrt(51.0 * 30)},
           Case{"pearson", true, -std::sqrt(3.0 / 7), 1, 1.0 / 26},
       }) {
    // The threshold of -1 keeps negative correlations, such as the -0.65 of A and B. A higher one
    // could drop pairs that the size check below counts.
    Dictionary options{{"similarity_type", similarity}, {"threshold", -1.0}};
    if (isRated) options.set("target", "rating");
    Model model = trainedOn(handWorked(), options);
    auto scores = similaritiesOf(model);
    const std::string name = std::string(similarity) + (isRated ? " with ratings" : "");
    // Three pairs in both directions make six. This has to hold before the lookups, because
    // `operator[]` on the map would add a missing pair with a score of 0.
    ASSERT_EQ(scores.size(), 6) << name;
    // The first element spells out its type and so fixes it for the two braced ones that follow.
    for (const auto& [pair, expected] : {std::pair{std::pair{"A", "B"}, ab}, {{"A", "C"}, ac}, {{"B", "C"}, bc}}) {
      EXPECT_NEAR((scores[{pair.first, pair.second}]), expected, 1e-12) << name << ' ' << pair.first << pair.second;
      EXPECT_NEAR((scores[{pair.second, pair.first}]), expected, 1e-12) << name << ' ' << pair.second << pair.first;
    }
  }
}

TEST(ItemSimilarity, RecommendsByVotesBreaksTiesByPopularityAndFillsUpWithPopularItems) {
  Model model = trainedOn(handWorked());
  // User 1 took A and B. C gets (0.667 + 0.866) / 2; A and B get 0.866 / 2 each, and B is the more popular.
  EXPECT_EQ(recommended(model, 1, {{"top_k", 3}, {"exclude_training_interactions", 0}}), (List{"C", "B", "A"}));
  // Items from the training data are left out by default. User 1 took A and B, so only C remains,
  // and the list stays shorter than `top_k`.
  EXPECT_EQ(recommended(model, 1, {{"top_k", 3}}), List{"C"});
  // User 99 is not in the training data and gets items by popularity: B with four users, then A
  // and C with three each.
  EXPECT_EQ(recommended(model, 99, {{"top_k", 3}}), (List{"B", "A", "C"}));

  // Exclusions hold for the user in their own row: 99 loses B but keeps C, and 1 loses C but not
  // through the row of 99.
  const Table excluded{{"user", columnOf({99, 1})}, {"item", columnOf({"B", "C"})}};
  EXPECT_EQ(recommended(model, 99, {{"exclude", excluded}}), (List{"A", "C"}));
  // C is excluded here, and A and B are by the training data, so nothing is left and the result is
  // empty, not an error.
  EXPECT_EQ(recommended(model, 1, {{"exclude", excluded}}), List{});
  // An item that the model does not know is passed over in the restrictions. The table names no
  // user, and it applies to user 2 and to user 99 alike.
  const Table onlyC{{"item", columnOf({"C", "nothing like it"})}};
  // User 2 took all three items, so C can come back only with the exclusion of training
  // interactions switched off.
  EXPECT_EQ(recommended(model, 2, {{"restrictions", onlyC}, {"exclude_training_interactions", 0}}), List{"C"});
  EXPECT_EQ(recommended(model, 99, {{"restrictions", onlyC}}), List{"C"});
}

TEST(ItemSimilarity, CountsARepeatedInteractionOnceWithTheMeanOfItsRatings) {
  // User 1 now rates A with 5, 4 and 6, whose mean is the original 5. Adding the ratings up would
  // give 15 and keeping the last would give 6, and either would change the scores.
  Table repeated = handWorked();
  repeated = repeated.appending(
      Table{{"user", columnOf({1, 1})}, {"item", columnOf({"A", "A"})}, {"rating", columnOf({4, 6})}});
  for (const char* similarity : {"cosine", "pearson"}) {
    const Dictionary options{{"similarity_type", similarity}, {"target", "rating"}, {"threshold", -1.0}};
    Model once = trainedOn(handWorked(), options), thrice = trainedOn(repeated, options);
    EXPECT_EQ(similaritiesOf(once), similaritiesOf(thrice)) << similarity;
  }
}

TEST(ItemSimilarity, FindsTheSameNeighboursInAnyNumberOfPasses) {
  kembrik::Random random(3);
  ColumnBuilder users, items, ratings;
  for (int row = 0; row < 3000; ++row) {
    users.append(static_cast<std::int64_t>(random.below(200)));
    // The cube crowds the draws towards low item numbers: a draw of 0.5 becomes item 10, so about
    // half the rows fall on the first ten of 80 items. Popular and rare items thus occur together.
    items.append(static_cast<std::int64_t>(std::pow(random.uniform(), 3) * 80));
    ratings.append(random.uniform(1, 5));
  }
  const Table table{{"user", std::move(users).finish()},
                    {"item", std::move(items).finish()},
                    {"rating", std::move(ratings).finish()}};
  for (const auto similarity :
       {inferra::ItemSimilarity::cosine, inferra::ItemSimilarity::jaccard, inferra::ItemSimilarity::pearson}) {
    const Interactions interactions = interactionsOf(table, {"user", "item", "rating", {}});
    std::vector<double> means(interactions.itemCount());
    // The ratings of an item lie between its offset and the next one. Dividing each by the item's
    // popularity while adding gives the mean, and an item without ratings would never reach the
    // division.
    for (std::size_t item = 0; item < means.size(); ++item)
      for (std::size_t index = interactions.itemOffsets[item]; index < interactions.itemOffsets[item + 1]; ++index)
        means[item] += interactions.itemRatings[index] / interactions.popularity(item);
    const NeighbourhoodOptions onePass{.similarity = similarity, .threshold = 0.05, .size = 10, .passes = 1};
    NeighbourhoodOptions manyPasses = onePass;
    manyPasses.passes = 7;
    // One byte of scratch space leaves no room to do the work in fewer passes, so all seven
    // allowed are expected to be used.
    manyPasses.scratchBytes = 1;
    const Neighbourhoods once = neighbourhoodsOf(interactions, means, onePass);
    const Neighbourhoods often = neighbourhoodsOf(interactions, means, manyPasses);
    EXPECT_EQ(once.passes, 1);
    EXPECT_EQ(often.passes, 7);
    // The comparisons are exact, so splitting the work may change neither the rounding of a score
    // nor the choice between equal neighbours.
    EXPECT_EQ(once.counts, often.counts);
    EXPECT_EQ(once.items, often.items);
    EXPECT_EQ(once.scores, often.scores);
    EXPECT_TRUE(std::ranges::all_of(once.counts, [](std::uint32_t count) { return count <= 10; }));
    EXPECT_TRUE(std::ranges::all_of(once.scores, [](double score) { return score >= 0.05; }));
    // Without an item that fills its ten places, the limit on size would never have come into play
    // and the checks above would show little about it.
    EXPECT_TRUE(std::ranges::any_of(once.counts, [](std::uint32_t count) { return count == 10; }));
  }
}

TEST(ItemSimilarity, TakesTheNeighboursThatItIsGiven) {
  // D does not occur in the training data. The score of 0.2 lies under the threshold of 0.3 used
  // below, so the pair A and B is to be dropped.
  const Table nearest{{"item", columnOf({"A", "A", "C"})},
                      {"similar", columnOf({"C", "B", "D"})},
                      {"score", columnOf({0.9, 0.2, 0.5})},
                      {"rank", columnOf({1, 2, 1})}};
  // The given neighbours replace the computed ones and hold in one direction only: A leads to C,
  // but C does not lead back to A. For user 1, A votes for C; D is a neighbour of C, which the
  // user did not take, so it gets no vote and only fills the second place.
  Model model = trainedOn(handWorked(), {{"threshold", 0.3}}, {{"nearest_items", nearest}});
  EXPECT_EQ(similaritiesOf(model),
            (std::map<std::pair<std::string, std::string>, double>{{{"A", "C"}, 0.9}, {{"C", "D"}, 0.5}}));
  // D comes only from the neighbours, so nobody took it.
  EXPECT_EQ(recommended(model, 1, {{"top_k", 2}}), (List{"C", "D"}));

  const auto refusal = [&](const Table& table) {
    return test::messageOf<Error>([&] { return trainedOn(handWorked(), {}, {{"nearest_items", table}}); });
  };
  const Column two = columnOf({"A", "B"});
  const Column scores = columnOf({0.5, 0.5});
  // Row 0 makes A its own neighbour. Rows are counted from 0 in these messages.
  EXPECT_THAT(refusal({{"item", two}, {"similar", columnOf({"A", "C"})}, {"score", scores}}), HasSubstr("Row 0"));
  EXPECT_THAT(refusal({{"item", columnOf({"A", "A"})}, {"similar", columnOf({"B", "B"})}, {"score", scores}}),
              HasSubstr("Row 1 of the nearest items repeats"));
  // Taking rows 1 and 0 turns the column into B, A. The pairs are then A with B and B with A, both
  // valid, which leaves the unknown column as the only thing to refuse.
  EXPECT_THAT(refusal({{"item", two}, {"similar", two.take(Rows{1, 0})}, {"score", scores}, {"why", scores}}),
              HasSubstr("'why'"));
  // The similar items are whole numbers here while the items of the model are texts.
  EXPECT_THAT(refusal({{"item", two}, {"similar", columnOf({1, 2})}, {"score", scores}}), HasSubstr("'similar'"));
  EXPECT_THAT(refusal({{"item", two}, {"similar", two.take(Rows{1, 0})}, {"score", columnOf({"high", "low"})}}),
              HasSubstr("'score'"));
}

TEST(ItemSimilarity, RefusesWhatItCannotUse) {
  const Table table = handWorked();
  const auto refusal = [](const Table& dataset, const Dictionary& options) {
    return test::messageOf<Error>([&] { return trainedOn(dataset, options); });
  };
  const Column ones = columnOf({1, 1});
  struct Case {
    Table dataset;
    Dictionary options;
    const char* message;
  };
  // Each case breaks one rule, and the fragment names the column, row or option at fault. Pearson
  // needs ratings because equal values have no deviation to correlate, and Jaccard needs them to
  // be at least 0 because it compares sums of smaller and larger ratings.
  for (const auto& [dataset, options, message] : {
           Case{table.slice(0, 0), {}, "no rows"},
           Case{{{"user", columnOf({1, {}})}, {"item", ones}}, {}, "Column 'user', row 1: the identifier is missing"},
           Case{{{"user", ones}, {"item", columnOf({1.5, 2.5})}}, {}, "'item' must be whole numbers or texts"},
           Case{table, {{"target", "item"}}, "ratings in column 'item' must be numbers"},
           Case{{{"user", ones}, {"item", ones}, {"rating", columnOf({1.0, NAN})}},
                {{"target", "rating"}},
                "Column 'rating', row 1: the rating is not a finite number"},
           Case{table, {{"similarity_type", "pearson"}}, "needs the option 'target'"},
           Case{{{"user", ones}, {"item", ones}, {"rating", columnOf({1, -1})}},
                {{"similarity_type", "jaccard"}, {"target", "rating"}},
                "at least 0"},
           Case{table, {{"similarity_type", "euclid"}}, "'similarity_type'"},
           Case{table, {{"max_item_neighborhood_size", 0}}, "'max_item_neighborhood_size' must be at least 1"},
           Case{table, {{"max_data_passes", 0}}, "'max_data_passes' must be at least 1"},
           Case{table, {{"threshold", NAN}}, "'threshold'"},
           Case{table, {{"item_id", "product"}}, "no column 'product'"},
       })
    EXPECT_THAT(refusal(dataset, options), HasSubstr(message)) << message;

  Model model = trainedOn(table);
  const auto callRefusal = [&](std::string_view method, const Parameters& arguments) {
    return test::messageOf<Error>([&] { return model.call(method, arguments); });
  };
  const Table query{{"user", columnOf({1})}};
  EXPECT_THAT(callRefusal("recommend", {{"query", query}, {"top_k", 0}}), HasSubstr("'top_k' must be at least 1"));
  // The text "1" is refused because the model was trained on whole numbers. It is not treated as
  // an unknown user, who would get popular items.
  EXPECT_THAT(callRefusal("recommend", {{"query", Table{{"user", columnOf({"1"})}}}}), HasSubstr("type String"));
  EXPECT_THAT(callRefusal("recommend", {{"query", Table{{"who", columnOf({1})}}}}), HasSubstr("no column 'user'"));
  EXPECT_THAT(callRefusal("get_similar_items", {{"items", columnOf({"A"})}, {"k", 0}}), HasSubstr("at least 1"));
  EXPECT_THAT(callRefusal("get_similar_items", {{"items", columnOf({1})}}), HasSubstr("type Int"));
  EXPECT_THAT(test::messageOf<Error>([&] {
                Model other("item_similarity");
                other.call("train", {{"dataset", table}, {"user_data", table}, {"opts", Dictionary{}}});
              }),
              HasSubstr("'user_data' must be an empty table"));
}

TEST(ItemSimilarity, MeasuresPrecisionAndRecallOfEachUser) {
  Model model = trainedOn(handWorked());
  // User 7 has C twice, which counts once, so the expected count is 2. User 9 appears only among
  // the recommendations and gets no rows in the result.
  const Table truth{{"user", columnOf({7, 5, 7, 7})}, {"item", columnOf({"A", "B", "C", "C"})}};
  const Table given{{"user", columnOf({5, 7, 7, 7, 9})},
                    {"item", columnOf({"A", "C", "B", "A", "A"})},
                    {"rank", columnOf({1, 1, 2, 3, 1})}};
  const auto table =
      model
          .call("precision_recall_by_user",
                {{"indexed_validation_data", truth}, {"recommend_output", given}, {"cutoffs", List{2, 1, 4}}})
          .as<Table>();
  EXPECT_EQ(table.names(), (std::vector<std::string>{"user", "cutoff", "precision", "recall", "count"}));
  const auto cells = [&](const char* name) {
    List all;
    for (std::size_t row = 0; row < table.rowCount(); ++row) all.push_back(table.column(name)[row]);
    return all;
  };
  // Users come in the order in which the validation data first names them, 7 before 5, and the
  // cutoffs in the order given, unsorted.
  EXPECT_EQ(cells("user"), (List{7, 7, 7, 5, 5, 5}));
  EXPECT_EQ(cells("cutoff"), (List{2, 1, 4, 2, 1, 4}));
  // User 7 is given C, B, A, and A and C are right. At cutoff 2 one of two is right, 0.5; at
  // cutoff 4 two are, and they are divided by 4 though only three items were given, again 0.5.
  EXPECT_EQ(cells("precision"), (List{0.5, 1.0, 0.5, 0.0, 0.0, 0.0}));
  // Recall divides by the two distinct items of user 7: one is found by cutoffs 1 and 2, both by
  // cutoff 4.
  EXPECT_EQ(cells("recall"), (List{0.5, 0.5, 1.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(cells("count"), (List{2, 2, 2, 1, 1, 1}));
  EXPECT_THAT(test::messageOf<Error>([&] {
                return model.call(
                    "precision_recall_by_user",
                    {{"indexed_validation_data", truth}, {"recommend_output", given}, {"cutoffs", List{}}});
              }),
              HasSubstr("'cutoffs'"));
}

TEST(ItemSimilarity, ItsFileRecommendsWhatTheModelRecommends) {
  kembrik::Random random(8);
  for (const bool textItems : {false, true}) {
    for (const char* similarity : {"cosine", "pearson"}) {
      ColumnBuilder users, items, ratings;
      for (int row = 0; row < 600; ++row) {
        const auto item = static_cast<std::int64_t>(random.below(30));
        users.append(static_cast<std::int64_t>(random.below(60)));
        // Multiplying by 11 keeps whole-number identifiers apart from positions 0 to 29, so a file
        // that returned an index in place of an identifier would be noticed.
        items.append(textItems ? Value("item " + std::to_string(item)) : Value(item * 11));
        ratings.append(random.uniform(1, 5) + 0.5);
      }
      const Table table{{"user", std::move(users).finish()},
                        {"item", std::move(items).finish()},
                        {"rating", std::move(ratings).finish()}};
      Model model = trainedOn(table, {{"similarity_type", similarity}, {"target", "rating"}, {"threshold", -1.0}});
      test::TemporaryFolder folder;
      model.call("save", {{"path", folder / "model.vxmodel"}});
      const VxModel loaded = VxModel::modelWithContentsOfURL(URL(folder / "model.vxmodel"));
      // The pointer is null if the file loads as another kind of model.
      ASSERT_NE(loaded.predictor<inferra::ItemRecommender>(), nullptr);

      for (std::int64_t user = 0; user < 60; user += 7) {
        List history, rated;
        // The file is given no user, only this history. Rows are copied as they are, so an item
        // taken twice appears twice, and the loaded model has to merge its ratings as training
        // does.
        for (std::size_t row = 0; row < table.rowCount(); ++row) {
          if (table.column("user")[row] != Value(user)) continue;
          history.push_back(table.column("item")[row]);
          rated.push_back(table.column("rating")[row]);
        }
        const VxFeatures inputs{
            {"items", featureValueOf(history, textItems ? VxFeatureType::strings : VxFeatureType::ints)},
            {"ratings", featureValueOf(rated, VxFeatureType::doubles)},
            {"count", 5}};
        const VxPrediction prediction = loaded.prediction(inputs);
        const auto expected =
            model.call("recommend", {{"query", Table{{"user", columnOf({user})}}}, {"top_k", 5}}).as<Table>();
        // The ranks below index both results, so a difference in length has to stop the test
        // first.
        ASSERT_EQ(prediction.scores.size(), expected.rowCount());
        for (std::size_t rank = 0; rank < expected.rowCount(); ++rank) {
          EXPECT_EQ(cellOf(prediction.scores[rank].label), expected.column("item")[rank]) << user;
          // The scores must agree to the last bit, so the loaded model has to add up the votes
          // just as the trained one does.
          EXPECT_EQ(prediction.scores[rank].score, expected.column("score")[rank].real()) << user;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quenfold::ulmoq
