/*
 * Tests the seeded generator and the random splits that draw from it. The expected orders are
 * exact, so a change to the generator, to the shuffle or to the sequence of draws makes them fail,
 * as it would change the splits that users get for a seed. A scripted generator takes over where a
 * test has to choose the numbers or count them.
 */
#include <cmath>
#include <numeric>

#include <quenfold/DataTables/ProportionalSplit.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold {
namespace {

using Generator = _RandomUtilities::SeededRandomNumberGenerator;
using Parts = std::vector<std::vector<std::int64_t>>;
using testing::ElementsAre;

// Splits 0 to count - 1 with a fresh generator on each call, so calls can be compared with each
// other.
Parts splitOf(std::size_t count, const std::vector<double>& proportions) {
  std::vector<std::int64_t> indices(count);
  std::iota(indices.begin(), indices.end(), 0);
  Generator generator(42);
  return randomSplit(indices, proportions, generator);
}

/// Gives out the numbers it was made with, and throws when asked for more.
struct Scripted {
  std::vector<std::uint64_t> numbers;
  std::size_t drawn = 0;
  std::uint64_t next() { return numbers.at(drawn++); }
};

TEST(SeededGenerator, GivesTheSameNumbersOnEveryMachine) {
  struct Case {
    std::uint64_t seed, position, number;
  };
  for (const auto [seed, position, number] : {Case{1, 1, 0x0040002000020801},
                                              {1, 2, 0x3A8421CDE0132EEA},
                                              {1, 3, 0x5F1E78319081648A},
                                              {1, 624, 0x8ED2D99F71CB79B2},
                                              {1, 625, 0xFBB57BCE3E8E14E1},
                                              {0, 1, 0},
                                              {0, 2, 0x0040002000020801}}) {
    MersenneTwisterGenerator twister(seed);
    // Positions count from 1, so position 3 throws two numbers away first.
    for (std::uint64_t skipped = 1; skipped < position; ++skipped) twister.next();
    EXPECT_EQ(twister.next(), number) << "seed " << seed << ", number " << position;
  }
  EXPECT_EQ(Generator().next(), 0x1442AE2028A09D24u);
}

TEST(SeededGenerator, SharesItsSequenceWithItsCopiesAndRefusesANegativeSeed) {
  Generator generator(1);
  // The copy takes the first number of seed 1, and the original goes on with the second.
  Generator(generator).next();
  EXPECT_EQ(generator.next(), 0x3A8421CDE0132EEAu);
  EXPECT_THROW(Generator(-1), QuenfoldError);
}

TEST(ProportionalSplit, ShufflesAndCutsWithoutLosingAnIndex) {
  EXPECT_EQ(splitOf(10, {0.8, 0.2}), (Parts{{8, 9, 4, 0, 6, 2, 3, 5}, {7, 1}}));
  // Proportions are taken relative to their sum: 0.1 of 0.4 is a quarter, 7 / 4 is cut down to 1,
  // and the last part takes the other six. The next case has the same order throughout, since
  // proportions do not affect the shuffle.
  EXPECT_EQ(splitOf(7, {0.1, 0.3}), (Parts{{2}, {3, 1, 5, 6, 4, 0}}));
  EXPECT_EQ(splitOf(7, {0, 1}), (Parts{{}, {2, 3, 1, 5, 6, 4, 0}}));
  EXPECT_EQ(splitOf(10, {2, 2}), splitOf(10, {0.5, 0.5}));
  // 0.8 of one index is cut down to 0, so the last part gets it.
  EXPECT_EQ(splitOf(1, {0.8, 0.2}), (Parts{{}, {0}}));
  EXPECT_EQ(splitOf(0, {1, 1}), (Parts{{}, {}}));
}

TEST(ProportionalSplit, DrawsAgainForANumberThatWouldBiasTheShuffle) {
  Scripted generator{{0, 5, 0}};  // 2^64 leaves a remainder of 1 by 3, so the first 0 is refused.
  // After the refused 0, 5 % 3 = 2 brings 30 to the front, and the next 0 leaves 20 in place. The
  // last element needs no draw.
  EXPECT_EQ(randomSplit({10, 20, 30}, {1}, generator), (Parts{{30, 20, 10}}));
  EXPECT_EQ(generator.drawn, 3u);
}

TEST(ProportionalSplit, RefusesProportionsBeforeItDraws) {
  const std::pair<std::vector<double>, std::string> cases[] = {
      {{}, "At least one proportion is required."},
      {{0.5, -0.1}, "Only non-negative proportions are allowed."},
      {{NAN, 1}, "Only non-negative proportions are allowed."},
      {{0, 0}, "At least one non-zero proportion is required."},
      {{1, NAN}, "The proportions and their sum must be finite numbers."},
      {{1, INFINITY}, "The proportions and their sum must be finite numbers."},
  };
  // Has no numbers to give, so a draw before the refusal would throw another error.
  Scripted generator;
  for (const auto& refusal : cases)
    EXPECT_EQ(test::messageOf<QuenfoldError>([&] { return randomSplit({1, 2}, refusal.first, generator); }),
              refusal.second);
}

TEST(ProportionalSplit, SplitsEachLabelInCanonicalOrder) {
  // By its bytes the decomposed "é" would sort before "f", and take the first draw.
  const LabeledFiles files{{"e\u0301", {"/e1", "/e2"}}, {"f", {"/f1", "/f2"}}, {"g", {"/g"}}};
  Scripted generator{{1, 0}};
  // "f" comes first and draws 1, which swaps its files. "g" has a single file and draws nothing.
  // "é" comes last and draws 0, which keeps its order.
  EXPECT_THAT(stratifiedSplitGenerator({1, 1}, generator, files),
              ElementsAre(LabeledFiles{{"e\u0301", {"/e1"}}, {"f", {"/f2"}}, {"g", {}}},
                          LabeledFiles{{"e\u0301", {"/e2"}}, {"f", {"/f1"}}, {"g", {"/g"}}}));
  // Without labels nothing is split, so the empty proportions that are refused above pass here.
  EXPECT_TRUE(stratifiedSplitGenerator({}, generator, LabeledFiles()).empty());
}

}  // namespace
}  // namespace quenfold
