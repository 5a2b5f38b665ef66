#include <gtest/gtest.h>

#include "Metrics/AveragePrecision.hpp"

namespace quenfold::ulmoq {
namespace {

TEST(AveragePrecision, MatchesACaseWorkedByHand) {
  const std::vector<std::vector<LabeledBox>> truth{{{0, {0, 0, 10, 10}}, {0, {20, 0, 10, 10}}, {1, {40, 0, 10, 10}}},
                                                   {{0, {0, 0, 10, 10}}, {0, {50, 50, 5, 5}}},
                                                   {}};
  const std::vector<std::vector<inferra::Detection>> found{{{0, 0.9f, {0, 0, 10, 10}},     // exact
                                                            {0, 0.8f, {0, 0, 10, 9}},      // the same object again
                                                            {0, 0.5f, {20, 0, 10, 5}},     // overlaps by just 0.5
                                                            {2, 0.99f, {40, 0, 10, 10}}},  // the wrong class
                                                           {{0, 0.6f, {0, 0, 10, 7.2}}},   // overlaps by 0.72
                                                           {{0, 0.7f, {0, 0, 10, 10}}}};   // nothing is there

  // Of four objects, the first, fourth and fifth detections find one each. Their precisions are 1, 2/4 and 3/5, and the
  // second is raised to the third. From 0.55 to 0.7 the last one fails, and from 0.75 to 0.95 the last two.
  const double atHalf = (1 + 0.6 + 0.6) / 4;
  EXPECT_DOUBLE_EQ(averagePrecision(0, truth, found)->atHalf, atHalf);
  EXPECT_DOUBLE_EQ(averagePrecision(0, truth, found)->varied, (atHalf + 4 * (1 + 0.5) / 4 + 5 * 1.0 / 4) / 10);

  EXPECT_EQ(averagePrecision(1, truth, found)->atHalf, 0);
  EXPECT_FALSE(averagePrecision(2, truth, found));
}

}  // namespace
}  // namespace quenfold::ulmoq
