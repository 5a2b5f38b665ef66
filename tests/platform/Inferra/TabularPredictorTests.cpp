/*
 * Checks predictors over named inputs, from the encoding of each input to the tree or linear model
 * behind it. Parts describes a small tree regressor that tests can alter before payload turns it
 * into archive bytes, and predictorFrom reads those bytes back, so the tree predictions and the
 * refusals both pass through the archive. The linear model and the bare tree ensemble are built
 * directly.
 */
#include <cmath>
#include <functional>

#include <Inferra/TabularPredictor.hpp>
#include <Kembrik/Error.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold::inferra {
namespace {

using Kind = FeatureEncoder::Kind;
using Link = TreeEnsemble::Link;
using testing::ElementsAre;
using testing::HasSubstr;

/// A regressor that gives 101 for a size below 15; otherwise 103 for blue or an unknown colour, and 102 for red.
struct Parts {
  Labels labels;
  // A number is encoded as (value - 10) * 2, so the size 15 becomes 10, which is the threshold of
  // the first node.
  FeatureEncoding encoding{{{"size", VxFeatureType::double_}, Kind::number, {{10, 2}}},
                           {{"colour", VxFeatureType::string}, Kind::category, {}, {"red", "blue"}}};
  std::vector<double> baseScores{100};
  // A node's right child follows its left one: the root leads to nodes 1 and 2, and node 2 to
  // nodes 3 and 4. A leaf links to itself, and its score has the same index as the node. Red ends
  // at node 3, which gives 100 + 2 = 102.
  Tree tree{.nodes = {{.threshold = 10, .left = 1},
                      {.left = 1},
                      {.feature = 1, .left = 3, .missingGoesRight = true, .categorySet = 1},
                      {.left = 3},
                      {.left = 4}},
            .scores = {0, 1, 0, 2, 3},
            .categorySets = {0b10}};

  [[nodiscard]] std::string payload() const {
    kembrik::ArchiveWriter writer;
    TabularPredictor("price", labels, encoding, TreeEnsemble(2, baseScores, Link::identity, {tree})).write(writer);
    return writer.bytes();
  }
};

// The predictor is used after the payload string is gone, so what read returns must not refer to
// those bytes.
TabularPredictor predictorFrom(std::string_view payload) {
  kembrik::ArchiveReader reader(payload, "The payload");
  return TabularPredictor::read(reader);
}

TEST(TabularPredictor, FollowsThresholdsCategoriesAndTheWayOfMissingValues) {
  const TabularPredictor predictor = predictorFrom(Parts().payload());
  // 14.9 is encoded as 9.8 and goes left, while 15 gives exactly 10 and goes right. An empty or
  // NaN size goes left at the root, but an empty colour goes right at its node, as
  // missingGoesRight says.
  const std::tuple<VxFeatureValue, VxFeatureValue, double> cases[] = {
      {14.9, "blue", 101}, {15, "red", 102}, {1e300, "blue", 103}, {20, "green", 103},
      {20, {}, 103},       {{}, "red", 101}, {NAN, "red", 101}};
  for (const auto& [size, colour, price] : cases)
    EXPECT_EQ(predictor.predict({{"size", size}, {"colour", colour}}).value, price) << size << ", " << colour;

  const auto refusal = [&](const VxFeatures& inputs) {
    return test::messageOf<KBError>([&] { return predictor.predict(inputs); });
  };
  // An input left out altogether is refused, unlike one that is present with an empty value.
  EXPECT_THAT(refusal({{"size", 1}}), HasSubstr("'colour'"));
  EXPECT_THAT(refusal({{"size", "big"}, {"colour", "red"}}), HasSubstr("'size' must be"));
}

TEST(TabularPredictor, WeighsIndicatorsVectorsAndBags) {
  const FeatureEncoding encoding{{{"colour", VxFeatureType::string}, Kind::indicators, {}, {"red", "blue"}},
                                 {{"place", VxFeatureType::doubles}, Kind::vector, {{}, {1, 2}}},
                                 {{"words", VxFeatureType::strings}, Kind::bag, {{}, {}}, {"a", "b"}}};
  const TabularPredictor predictor("y", {}, encoding, LinearModel({1, 10, 100, 1e3, 1e4, 1e5}, {0.5}));
  VxFeatures inputs{
      {"colour", "blue"}, {"place", std::vector{3.0, 3.0}}, {"words", std::vector<std::string>{"b", "new", "a", "b"}}};
  // Blue gives 10. The place is encoded as 3 and (3 - 1) * 2 = 4, which gives 300 + 4000. The bag
  // counts "a" once and "b" twice and ignores "new", which gives 10,000 + 200,000. With the
  // intercept 0.5 the sum is 214,310.5.
  EXPECT_EQ(predictor.predict(inputs).value, 214'310.5);
  inputs["place"] = std::vector{3.0};
  EXPECT_THAT(test::messageOf<KBError>([&] { return predictor.predict(inputs); }), HasSubstr("'place' must have 2"));
}

TEST(TabularPredictor, RefusesPartsThatDoNotFit) {
  // Each entry spoils one thing. A link may lead to the node itself, which makes it a leaf, or
  // forward; node 2 with its left child at 1 would have itself as its right child. The last entry
  // gives two labels two base scores, so that their numbers agree.
  const std::pair<std::function<void(Parts&)>, const char*> faults[] = {
      {[](Parts& parts) { parts.tree.nodes[2].left = 1; }, "link leads back"},
      {[](Parts& parts) { parts.tree.nodes[0].feature = 2; }, "feature that does not exist"},
      {[](Parts& parts) { parts.tree.nodes[0].threshold = NAN; }, "threshold"},
      {[](Parts& parts) { parts.tree.output = 1; }, "output that does not exist"},
      {[](Parts& parts) { parts.tree.scores[3] = HUGE_VAL; }, "leaf's score"},
      {[](Parts& parts) { parts.encoding.pop_back(); }, "features do not match"},
      {[](Parts& parts) { parts.encoding[0] = {{"size", VxFeatureType::double_}, Kind::number, {}}; }, "does not fit"},
      {[](Parts& parts) { parts.baseScores = {0, 0}; }, "outputs do not match"},
      {[](Parts& parts) {
         parts.labels = Labels(std::vector<std::int64_t>{0, 1});
         parts.baseScores = {0, 0};
       },
       "do not give what it predicts"}};
  for (const auto& [spoil, problem] : faults) {
    Parts parts;
    spoil(parts);
    // payload runs inside the lambda too, so a refusal counts whether it comes from building,
    // writing or reading the predictor.
    EXPECT_THAT(test::messageOf<KBError>([&] { return predictorFrom(parts.payload()); }), HasSubstr(problem));
  }
}

TEST(TreeEnsemble, GivesARowTheSameResultAloneAndInABatch) {
  const Tree tree{
      .nodes = {{.threshold = 0, .left = 1}, {.left = 1}, {.threshold = 5, .left = 3}, {.left = 3}, {.left = 4}},
      .scores = {0, 1, 0, 2, 3}};
  const TreeEnsemble trees(1, {0}, Link::identity, {tree, tree});
  std::vector<float> rows;
  // The values run from -2 to 6 and so meet both thresholds, 0 and 5, exactly. Row 200 is NaN and
  // takes the left way at the root.
  for (int row = 0; row < 301; ++row) rows.push_back(row == 200 ? NAN : static_cast<float>(row % 9 - 2));
  const std::vector<double> results = trees.predict(rows);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // Both trees are the same, so each leaf's score counts twice: 1, 2 and 3 become 2, 4 and 6.
    // NaN fails both comparisons and is expected to give 2.
    ASSERT_EQ(results[row], rows[row] >= 5 ? 6 : rows[row] >= 0 ? 4 : 2) << row;
    ASSERT_THAT(trees.predict({&rows[row], 1}), ElementsAre(results[row]));
  }
}

}  // namespace
}  // namespace quenfold::inferra
