/*
 * Checks equality, hashing and nesting of `Value`, and the dictionary that relies on them.
 */
#include <cmath>

#include "Support/Outcomes.hpp"
#include "Values/Error.hpp"
#include "Values/Value.hpp"

namespace quenfold::ulmoq {
namespace {

TEST(Value, EqualKeysHashAlike) {
  // Equal values must hash alike or a dictionary would miss its keys. NaN equals NaN here, unlike
  // in plain floating-point comparison, and the order of a dictionary's entries does not count.
  const std::pair<Value, Value> equal[] = {{2, 2.0},
                                           {0.0, -0.0},
                                           {NAN, -NAN},
                                           {"e\u0301", "\u00e9"},
                                           {List{1, "a", {}}, List{1.0, "a", {}}},
                                           {Dictionary{{"a", 1}, {"b", 2}}, Dictionary{{"b", 2}, {"a", 1}}}};
  for (const auto& [left, right] : equal) {
    EXPECT_TRUE(left == right) << nameOf(left.type());
    EXPECT_EQ(left.hash(), right.hash()) << nameOf(left.type());
  }
  // As a double, 2^53 + 1 rounds to 2^53 and `INT64_MAX` to 2^63, so comparing the first two pairs
  // as doubles would wrongly find them equal.
  const std::pair<Value, Value> unequal[] = {{(1LL << 53) + 1, 0x1p53},
                                             {INT64_MAX, 0x1p63},
                                             {0, {}},
                                             {"1", 1},
                                             {NdArray({2, 1}, {1, 2}), NdArray({1, 2}, {1, 2})}};
  for (const auto& [left, right] : unequal) EXPECT_FALSE(left == right) << nameOf(left.type());
}

TEST(Value, ADictionaryKeepsTheFirstPlaceAndTheLastValueOfAKey) {
  Dictionary dictionary;
  // The second round overwrites the values, and `set` must return the same places as in the first.
  for (int round : {0, 1})
    for (int key = 0; key < 100; ++key) EXPECT_EQ(dictionary.set(99 - key, round), static_cast<std::size_t>(key));
  EXPECT_EQ(dictionary.size(), 100u);
  EXPECT_EQ(dictionary.find(7.0)->integer(), 1);
  EXPECT_EQ(dictionary.find(100), nullptr);
}

TEST(Value, NestingIsLimited) {
  // The loop reaches the limit without throwing; one more container exceeds it.
  Value nested;
  for (int depth = 0; depth < Value::deepestNesting; ++depth) nested = List{nested};
  EXPECT_THROW(Value(Dictionary{{1, nested}}), Error);
}

}  // namespace
}  // namespace quenfold::ulmoq
