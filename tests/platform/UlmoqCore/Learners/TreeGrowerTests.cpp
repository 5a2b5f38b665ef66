
/*
 * Checks the tree grower through `growTrees` and the predictions of the trees it returns, without
 * looking into their structure. Small cases have leaves that can be worked out by hand. Larger
 * random ones demand exactly equal predictions whatever the number of threads, the share of them
 * that other callers leave, or the global locale. The thread limit and the locale are state
 * outside the grower, so the tests that change them compare with a run made under other settings.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <locale>
#include <thread>
#include <vector>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>

#include "Learners/Trees/TreeGrower.hpp"
#include "Support/Outcomes.hpp"

namespace quenfold::ulmoq {
namespace {

using Method = TreeOptions::Method;
using testing::DoubleNear;
using testing::ElementsAre;

TEST(TreeGrower, PutsMeansInTheLeavesAndThresholdsBetweenTheExamples) {
  // The widest gap lies between 2 and 10, so the only split falls at 6, between the queries 5.9
  // and 6.1. The missing feature has target 2, which fits the left leaf: its mean is (1 + 3 + 2) /
  // 3 = 2, and the right one's is (20 + 22) / 2 = 21. A missing query follows it to the left.
  const std::vector<float> features{1, 2, 10, 11, NAN};
  // The same tree must come out at every scale. Squares of targets near 1e200 overflow a double
  // and those near 1e-12 almost vanish, so gains computed from raw squares or compared with a
  // fixed threshold would fail here.
  for (const double unit : {1.0, 1e-12, 1e200}) {
    const std::vector<double> targets{1 * unit, 3 * unit, 20 * unit, 22 * unit, 2 * unit};
    const auto tree = growTrees({DenseRows{features, 1}, {}, targets}, {Method::averaging, 0, 1, 1});
    const auto near = [&](double value) { return DoubleNear(value * unit, 1e-5 * unit); };
    EXPECT_THAT(tree.predict(std::vector<float>{5.9, 6.1, NAN}), ElementsAre(near(2), near(21), near(2)));
  }
}

TEST(TreeGrower, ATreesProbabilitiesAreTheSharesInItsLeaves) {
  const std::vector<float> features{0, 0, 0, 0, 1, 1};
  // The leaf for feature 0 holds classes 0, 0, 0 and 1, hence shares of 3/4 and 1/4. With three
  // classes, the one that never reaches this leaf must get 0.
  const std::vector<std::uint32_t> two{0, 0, 0, 1, 1, 1}, three{0, 0, 0, 1, 2, 2};
  const auto near = [](double value) { return DoubleNear(value, 1e-5); };
  const std::vector<float> zero{0};
  EXPECT_THAT(growTrees({DenseRows{features, 1}, two}, {Method::averaging, 2, 1}).predict(zero),
              ElementsAre(near(0.75), near(0.25)));
  EXPECT_THAT(growTrees({DenseRows{features, 1}, three}, {Method::averaging, 3, 4}).predict(zero),
              ElementsAre(near(0.75), near(0.25), near(0)));
}

TEST(TreeGrower, SplitsCategoriesAsSetsInDenseAndSparseRows) {
  inferra::SparseRows sparse{1};
  std::vector<std::uint32_t> classes;
  for (std::uint32_t row = 0; row < 400; ++row) {
    // As 40 is even, a category's parity is its class. Each row adds exactly one value, which lets
    // `sparse.values` serve below as a dense matrix of one column too.
    sparse.add(0, static_cast<float>(row % 40));
    sparse.endRow();
    classes.push_back(row % 2);
  }
  for (const auto& examples : {TreeExamples{DenseRows{sparse.values, 1}, classes}, TreeExamples{&sparse, classes}}) {
    // At depth 1 a tree has a single split. No threshold on the category's number can part the
    // even from the odd ones, so only a split by a set of categories gets past 0.7.
    const auto trees = growTrees(examples, {.classCount = 2, .rounds = 2, .maxDepth = 1, .categoricalFeatures = {0}});
    const std::vector<double> probabilities = trees.predict(sparse.values);
    // The first 40 rows hold each category once. Every row has two probabilities, and adding its
    // class picks that of the right one.
    for (std::size_t row = 0; row < 40; ++row) EXPECT_GT(probabilities[row * 2 + classes[row]], 0.7) << row;
  }
}

TEST(TreeGrower, TheSeedAloneDecidesAForest) {
  kembrik::Random random(3);
  std::vector<float> features(20'000 * 6);
  for (float& feature : features) feature = static_cast<float>(random.normal());
  std::vector<double> targets;
  for (std::size_t row = 0; row < 20'000; ++row) targets.push_back(features[row * 6] * features[row * 6 + 1]);
  // Rows and columns are both subsampled, so the seed has something to decide. The first 600
  // values are 100 rows of six features.
  const auto predictions = [&](std::int64_t seed) {
    const TreeOptions options{.method = Method::averaging,
                              .rounds = 3,
                              .maxDepth = 3,
                              .rowSubsample = 0.5,
                              .columnSubsample = 0.5,
                              .seed = seed};
    return growTrees({DenseRows{features, 6}, {}, targets}, options).predict(std::span(features).first(600));
  };
  const std::vector<double> first = predictions(1);
  EXPECT_NE(predictions(2), first);
  const kembrik::ThreadLimit serial(1);
  EXPECT_EQ(predictions(1), first);
}

TEST(TreeGrower, BoostingGrowsTheSameTreesWhenItsThreadsFollowOtherCallersBetweenRounds) {
  kembrik::Random random(5);
  std::vector<float> features(20'000 * 6);
  for (float& feature : features) feature = static_cast<float>(random.normal());
  std::vector<std::uint32_t> classes;
  for (std::size_t row = 0; row < 20'000; ++row) classes.push_back(features[row * 6] * features[row * 6 + 1] > 0);
  const auto predictions = [&](const std::function<void(std::size_t)>& onRound) {
    const TreeOptions options{.classCount = 2, .rounds = 12, .maxDepth = 4, .onRound = onRound};
    return growTrees({DenseRows{features, 6}, classes}, options).predict(std::span(features).first(600));
  };

  // Every other round, many more callers are at work for the library, and the booster's share of threads falls,
  // where the processors are idle enough for it to have more than one.
  std::atomic<int> atWork = 0;
  // Declared after `atWork`, so that it is destroyed first: its threads are joined while the
  // counter they use still exists.
  std::vector<std::jthread> others;
  const auto shareChanges = [&](std::size_t round) {
    if (round % 2 == 0) {
      // Destroying a `std::jthread` asks it to stop and joins it, so no helper is left when the
      // round goes on.
      others.clear();
      return;
    }
    // The counter is never lowered, so the wait below is for 15 more than before. Without the
    // wait, the round could go on before the helpers count as being at work.
    const int before = atWork;
    for (int i = 0; i < 15; ++i)
      others.emplace_back([&](std::stop_token stop) {
        const kembrik::AtWork working;
        ++atWork;
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    while (atWork < before + 15) std::this_thread::yield();
  };
  const std::vector<double> following = predictions(shareChanges);
  others.clear();
  const kembrik::ThreadLimit serial(1);
  EXPECT_EQ(predictions({}), following);
}

TEST(TreeGrower, IgnoresHowTheProgramsLocaleWritesNumbers) {
  struct Continental : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\1"; }
  };
  std::vector<float> features;
  std::vector<double> targets;
  // `emplace_back` returns the new element, so one line fills both the feature and its target.
  for (int row = 0; row < 100; ++row) targets.push_back(std::sin(features.emplace_back(row)));
  const auto predictions = [&] {
    return growTrees({DenseRows{features, 1}, {}, targets}, {.rowSubsample = 0.9, .earlyStoppingRounds = 2})
        .predict(features);
  };
  const std::vector<double> expected = predictions();
  // The new locale owns the facet and deletes it. The previous global locale is kept, to be put
  // back at the end.
  const std::locale before = std::locale::global(std::locale(std::locale(), new Continental));
  // An exception becomes a failed expectation here, so the test still reaches the line that
  // restores the locale.
  EXPECT_NO_THROW(EXPECT_EQ(predictions(), expected));
  // Restores the old locale and checks the one it replaces: the decimal comma must still be there,
  // so growing trees has not left another global locale behind.
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale::global(before)).decimal_point(), ',');
}

}  // namespace
}  // namespace quenfold::ulmoq
