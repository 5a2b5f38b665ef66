/*
 * Splits tables at random, by an automatic rule and by class, and checks part sizes, repeatability
 * and refusals. Random splits return tables that carry their error. The stratified split throws
 * for a bad seed, an absent column or a lack of proportions, but returns an invalid table when a
 * column "partition" is already there.
 */
#include <cmath>

#include "TableFixtures.hpp"

namespace quenfold {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using Generator = _RandomUtilities::SeededRandomNumberGenerator;

TEST(RandomSplit, DividesTheRowsExactlyAndRepeatably) {
  const VxDataTable table = counting(101);
  auto [train, test] = table.randomSplit(0.8);
  // Rounded to the nearest row: 0.8 * 101 = 80.8 gives 81, and 0.25 * 101 = 25.25 below gives 25.
  EXPECT_EQ(train.size().rows, 81);
  // The column n rises with the row, so this shows that the drawn rows keep the order of the
  // table.
  EXPECT_TRUE(same(train, train.sort("n")));
  // The first table of the pair matches validation in the strategy form, and the second matches
  // remaining. Leaving out the seed gives the same draw in both.
  EXPECT_TRUE(same(train, *table.randomSplit(VxSplitStrategy::fixed(0.8)).validation));
  EXPECT_TRUE(same(table.randomSplit(0.8, -7).second, table.randomSplit(VxSplitStrategy::fixed(0.8, -7)).remaining));
  EXPECT_FALSE(same(train, table.randomSplit(0.8, 2).first));
  train.append(test);
  // Put together and sorted, the parts give the whole table, so no row is lost or drawn twice.
  EXPECT_TRUE(same(train.sort("n"), table));
  EXPECT_EQ(table.randomSample(0.25).size().rows, 25);
}

TEST(RandomSplit, CarriesAnErrorForABadFractionOrSeed) {
  // Every ordered comparison with NaN is false, so testing only for values below 0 or above 1
  // would let it through.
  for (const double fraction : {-0.1, 1.5, std::nan("")}) {
    const auto [first, second] = sales().randomSplit(fraction);
    EXPECT_EQ(reasonOf(first), "Unable to randomly split the DataTable");
    EXPECT_EQ(reasonOf(second), reasonOf(first));
    EXPECT_FALSE(sales().randomSample(fraction).isValid());
  }
  EXPECT_THAT(reasonOf(sales().randomSample(0.5, -1)), HasSubstr("seed"));
}

TEST(AutomaticSplit, HoldsOutLessAsTheTableGrows) {
  struct Case {
    std::int64_t rows, heldOut;
    std::string notice;
  };
  // The pairs sit on both sides of the limits at 50 and 200 rows. At 199 rows 10% is 19.9, rounded
  // to 20; one row more brings 5%, which is 10.
  const Case cases[] = {{49, 0, "no validation data generated because training table is too small."},
                        {50, 5, "10% of data is being used for validation."},
                        {199, 20, "10% of data is being used for validation."},
                        {200, 10, "5% of data is being used for validation."}};
  for (const Case& expected : cases) {
    VxDataTable::ValidationSplit split;
    EXPECT_EQ(outputOf([&] { split = counting(expected.rows).randomSplit(); }),
              "Automatic split: " + expected.notice + "\n");
    // When nothing is held out, validation is an empty optional and not a table without rows.
    EXPECT_EQ(split.validation.has_value(), expected.heldOut > 0);
    EXPECT_EQ(split.remaining.size().rows, expected.rows - expected.heldOut);
  }
}

TEST(StratifiedSplit, DrawsForEachClassInTheOrderOfFirstAppearance) {
  const VxDataTable table{{"label", {"b", "a", "b", "b", "a", "c", "b", "a", "b"}}};
  Generator generator(42);
  std::vector<std::int64_t> expected(9);
  // The row numbers of "b", "a" and "c". All classes draw from one generator, so another order of
  // classes would give other parts.
  for (const auto& rows : std::vector<std::vector<std::int64_t>>{{0, 2, 3, 6, 8}, {1, 4, 7}, {5}}) {
    const auto parts = randomSplit(rows, {0.5, 0.25, 0.25}, generator);
    // Part 0 needs no entry, as expected starts out filled with zeros.
    for (const int part : {1, 2})
      for (const std::int64_t row : parts[part]) expected[row] = part;
  }
  const VxDataTable wanted{{"label", table["label"]}, {"partition", expected}};
  EXPECT_TRUE(same(table.stratifiedSplit({0.5, 0.25, 0.25}, "label", 42), wanted));
  Generator again(42);
  // Proportions are taken relative to their sum: 2, 1, 1 out of 4 is 0.5, 0.25, 0.25.
  EXPECT_TRUE(same(stratifiedSplitGenerator({2, 1, 1}, again, table, "label"), wanted));
  // Equal next values show that both ways drew equally often from their generators.
  EXPECT_EQ(again.next(), generator.next());
}

TEST(StratifiedSplit, PutsEveryRowInAPartWhateverItsCell) {
  // NaN does not equal itself, so grouping by plain equality would make each such row a class of
  // its own.
  const double nan = std::nan("");
  const std::vector<int> list{1, 2}, other{1};
  for (const VxUntypedColumn& labels :
       {VxUntypedColumn{"a", "a", missing, missing}, VxUntypedColumn{1.0, 1.0, nan, nan},
        VxUntypedColumn{list, list, other, other}}) {
    const VxDataTable split = VxDataTable{{"label", labels}}.stratifiedSplit({1, 1}, "label");
    // Each pair of equal labels is one class, split one to one. Sorting leaves open which row went
    // where.
    EXPECT_THAT(split.prefix(2)["partition"].sort(), ElementsAre(0, 1)) << labels;
    EXPECT_THAT(split.suffix(2)["partition"].sort(), ElementsAre(0, 1)) << labels;
  }
  const VxDataTable unlabeled{{"label", {missing, missing}}};
  // A part with proportion 0 gets no rows.
  EXPECT_THAT(unlabeled.stratifiedSplit({0, 1}, "label")["partition"], ElementsAre(1, 1));
}

TEST(StratifiedSplit, RefusesWhatItCannotSplit) {
  const auto refusalOf = [](const VxDataTable& table, std::vector<double> proportions, std::int64_t seed) {
    return messageOf<QuenfoldError>([&] { return table.stratifiedSplit(proportions, "n", seed); });
  };
  EXPECT_EQ(refusalOf(sales(), {1}, 1), "Selected column not in Data Table.");
  // An invalid table shows no columns, so the column is reported and not "broken".
  EXPECT_EQ(refusalOf(brokenTable(), {1}, 1), "Selected column not in Data Table.");
  EXPECT_EQ(refusalOf(counting(3), {}, 1), "At least one proportion is required.");
  // This table lacks the column and the proportions as well, so the seed must be checked first.
  EXPECT_THAT(refusalOf(sales(), {}, -1), HasSubstr("seed"));
  // Without rows, the lack of proportions is not refused.
  EXPECT_THAT(counting(0).stratifiedSplit({}, "n").columnNames(), ElementsAre("n", "partition"));
  EXPECT_THAT(reasonOf(counting(3).stratifiedSplit({1}, "n").stratifiedSplit({1}, "n")), HasSubstr("partition"));
}

}  // namespace
}  // namespace quenfold
