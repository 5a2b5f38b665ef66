/*
 * Pins down the exact text that numbers, padding and joined lists are given, mostly at the edges
 * of their ranges.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include <quenfold/Utilities/TextForms.hpp>

namespace quenfold::forms {
namespace {

using Limits = std::numeric_limits<double>;

TEST(TextForms, ADoubleIsAsShortAsReadsBackAndNeverLooksLikeAnInteger) {
  for (auto [number, text] : {std::pair{2.0, "2.0"},
                              {-0.0, "-0.0"},
                              {0.1 + 0.2, "0.30000000000000004"},
                              {1e-4, "0.0001"},
                              {1e-5, "1e-05"},
                              {1e15, "1000000000000000.0"},
                              {1e16, "1e+16"},
                              {-Limits::infinity(), "-inf"},
                              {-std::nan(""), "nan"}})
    EXPECT_EQ(doubleText(number), text);
}

TEST(TextForms, FixedPointRoundsAndHasRoomForAnyDouble) {
  EXPECT_EQ(fixedPoint(2.0 / 3), "0.67");
  // The lowest double takes a sign, 309 digits, a point and three decimals: 314 characters.
  EXPECT_EQ(fixedPoint(Limits::lowest(), 3).size(), 314u);
  EXPECT_EQ(percent(0.875), "87.50%");
}

TEST(TextForms, PaddingCountsCharactersAndNeverCuts) {
  // The letter and its combining accent are two code points but count as one character, so a width
  // of 3 adds two spaces.
  EXPECT_EQ(padded("e\u0301", 3), "e\u0301  ");
  EXPECT_EQ(padded("long", 2), "long");
}

TEST(TextForms, JoiningLeavesWhatItCutsOffUnread) {
  const auto inverse = [](int number) { return std::to_string(6 / number); };
  // The limit of 2 stops before the 0, which would otherwise be a division by zero.
  EXPECT_EQ(joined(std::vector{2, 3, 0}, "; ", inverse, 2), "3; 2; ...");
}

}  // namespace
}  // namespace quenfold::forms
