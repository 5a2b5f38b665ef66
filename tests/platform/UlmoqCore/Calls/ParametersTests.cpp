/*
 * Builds sets of named parameters from lists of entries and reads them back as a wanted type, with
 * or without a default. It pins which entry wins when a key repeats, how an undefined entry
 * counts, and how each refusal is worded. The tests share no state.
 */
#include "../Tables/Cells.hpp"
#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {
namespace {

TEST(Parameters, KeepsTheOrderOfKeysAndTheLastEntryOfEach) {
  // The later "b" replaces the value but keeps the first one's place, so the set begins with "b"
  // and holds 2 there.
  const Parameters parameters{{"b", 1}, {"a", columnOf({1})}, {"b", 2}};
  EXPECT_EQ(parameters.size(), 2U);
  EXPECT_EQ(parameters.begin()->first, "b");
  EXPECT_EQ(parameters.get<double>("b"), 2);
  EXPECT_TRUE(parameters.at("a").holds<Column>());
}

TEST(Parameters, TakesADictionaryAsASetAndAnUndefinedEntryAsAbsent) {
  const Parameters parameters{{"options", Dictionary{{"depth", 3}, {"seed", none}}}};
  const auto options = parameters.get<Parameters>("options");
  EXPECT_EQ(options.get<std::int64_t>("depth", 6), 3);
  EXPECT_EQ(options.get<std::int64_t>("seed", 42), 42);
  EXPECT_EQ(options.find<bool>("absent"), std::nullopt);
}

TEST(Parameters, ErrorsNameTheKey) {
  // A default stands in for an absent entry alone: 'real' holds 1.5 and is refused as an Int
  // although the call offers 0.
  const Parameters all{{"real", 1.5}, {"two", 2}, {"mixed", List{"a", 1}}, {"table", Table()}};
  expectRefusals({
      {"'data' is required", [&] { (void)all.get<Table>("data"); }},
      {"'real' must be an Int, but is a value of type Double", [&] { (void)all.get<std::int64_t>("real", 0); }},
      {"'two' must be 0 or 1", [&] { (void)all.get<bool>("two"); }},
      {"'mixed' must hold only Strings", [&] { (void)all.get<Names>("mixed"); }},
      {"'table' must be a column, but is a table", [&] { (void)all.get<Column>("table"); }},
      {"'two' is not known", [&] { all.allowOnly({"real"}); }},
  });
}

}  // namespace
}  // namespace quenfold::ulmoq
