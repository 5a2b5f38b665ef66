/*
 * Checks the table operations against rows that are small enough to work out by hand. Most tests
 * start from `sales()`, which builds a fresh table at each call, so a change made in one place
 * does not reach another. Results are turned into lists of cells or rows and compared whole, which
 * fixes the order of rows and columns as well as their contents. The last test gathers calls that
 * must be refused, each with a part of the message it has to give.
 */
#include "Cells.hpp"
#include "Tables/Aggregation.hpp"
#include "Tables/Join.hpp"
#include "Tables/Reshaping.hpp"
#include "Tables/Selection.hpp"
#include "Tables/Summary.hpp"

namespace quenfold::ulmoq {
namespace {

using RowList = std::vector<List>;

// Each column has a missing cell. Row 4 repeats row 0, shop `a` owns rows 0, 2, 4 and 5, and row 3
// lacks both item and price. The expected values below rest on these places.
Table sales() {
  return {{"shop", columnOf({"a", none, "a", "b", "a", "a"})},
          {"item", columnOf({"x", "y", "z", none, "x", "y"})},
          {"price", columnOf({4, 2, 1, none, 4, 7})}};
}

TEST(Table, MatchesNamesByEquivalenceAndKeepsTheirPlaces) {
  Table table = sales();
  table.rename("item", composedE.text());
  table.remove("shop");
  // The column was renamed with the composed spelling and is found by the decomposed one. Removing
  // `shop` moved it from place 1 to 0.
  EXPECT_EQ(table.positionOf(decomposedE.text()), 0);
  EXPECT_EQ(table.column("price")[0], 4);
  // The columns stand in the opposite order, so appending has to pair them by name, not by place.
  // Appending an empty table changes nothing.
  const Table reordered{{"price", columnOf({0.5})}, {decomposedE.text(), columnOf({"w"})}};
  EXPECT_EQ(rowsOf(tail(table.appending(reordered).appending({}), 2)), (RowList{{"y", 7}, {"w", 0.5}}));
}

TEST(Table, SelectsRows) {
  const auto prices = [](const Table& table) { return cellsOf(table.column("price")); };
  EXPECT_EQ(prices(strided(sales(), 1, 2, 6)), (List{2, none, 7}));
  // Adding this step to the start would overflow, yet the result must simply end after row 1.
  EXPECT_EQ(prices(strided(sales(), 1, std::numeric_limits<std::int64_t>::max(), 6)), List{2});
  EXPECT_EQ(prices(distinct(sales())), (List{4, 2, 1, none, 7}));
  EXPECT_EQ(prices(withoutMissing(sales())), (List{4, 1, 4, 7}));
  // `Lacking::all` drops a row only if both named cells are missing. Row 1 lacks just the shop and
  // row 3 just the price, so the rows all stay.
  EXPECT_EQ(prices(withoutMissing(sales(), Names{"shop", "price"}, Lacking::all)), prices(sales()));
  EXPECT_EQ(prices(filteredBy(sales(), columnOf({"z", "x", "q"}), "item", false)), (List{4, 1, 4}));
  // The last argument turns the filter round. The real 4.0 matches the integer 4, and the row
  // without a price stays because a missing cell matches nothing in the list.
  EXPECT_EQ(prices(filteredBy(sales(), columnOf({4.0}), "price", true)), (List{2, 1, none, 7}));
}

TEST(Join, KeepsTheLeftOrderAndNeverMatchesMissingKeys) {
  const Table left{{"key", columnOf({"b", none, composedE, "c"})}, {"x", columnOf({1, 2, 3, 4})}};
  const Table right{{"x", columnOf({5, 6, 7, 8, 9})}, {"key", columnOf({decomposedE, "b", none, "d", "b"})}};
  // Left `b` meets two right rows, 6 and 9, and gives a row for each. The two missing keys do not
  // meet: in an outer join they appear as two separate rows.
  const List b6{"b", 1, 6}, b9{"b", 1, 9}, e{composedE, 3, 5};
  const List leftMissing{none, 2, none}, c{"c", 4, none}, rightMissing{none, none, 7}, d{"d", none, 8};
  // Rows that only the right table has follow after the left ones, in right order.
  for (const auto& [method, rows] :
       std::vector<std::pair<const char*, RowList>>{{"inner", {b6, b9, e}},
                                                    {"left", {b6, b9, leftMissing, e, c}},
                                                    {"right", {b6, b9, e, rightMissing, d}},
                                                    {"outer", {b6, b9, leftMissing, e, c, rightMissing, d}}}) {
    const Table result = joined(left, right, Names{"key", "key"}, JoinMethod::named(method));
    EXPECT_EQ(rowsOf(result), rows) << method;
    // Both tables have a column `x`, so the right one is renamed to `x.1`. The key appears once.
    EXPECT_EQ(result.names(), (Names{"key", "x", "x.1"}));
  }
  EXPECT_EQ(joined(left, head(right, 0), Names{"key"}, {.keepsLeft = true}).rowCount(), 4);
  EXPECT_EQ(joined(head(left, 0), right, Names{"key"}, {.keepsRight = true}).rowCount(), 5);
}

TEST(GroupBy, ComputesEachAggregationInOrderOfFirstAppearance) {
  const auto simple = [](const char* operation, const char* source) {
    return Aggregation::simple(operation, "out", source);
  };
  // Groups appear as `a`, missing, `b`. Prices of `a` are 4, 1, 4, 7: the variance divides by the
  // count, 18 / 4 = 4.5, and the quantile at 0.25 lies three quarters of the way from 1 to 4, at
  // 3.25. Without present cells a sum is 0, but a mean or an extreme is missing. A dictionary
  // keeps the last value of a key and leaves out a missing key, though not a missing value. Equal
  // extremes go to the first row.
  const std::vector<std::pair<Aggregation, List>> cases{
      {simple("count", ""), {4, 1, 1}},
      {simple("sum", "price"), {16, 2, 0}},
      {simple("avg", "price"), {4.0, 2.0, none}},
      {simple("var", "price"), {4.5, 0.0, none}},
      {simple("min", "price"), {1, 2, none}},
      {simple("max", "item"), {"z", "y", none}},
      {simple("count_distinct", "item"), {3, 1, 0}},
      {simple("distinct", "price"), {List{4, 1, 7}, List{2}, List{}}},
      {simple("concat", "price"), {List{4, 1, 4, 7}, List{2}, List{}}},
      {simple("freq_count", "item"), {Dictionary{{"x", 2}, {"z", 1}, {"y", 1}}, Dictionary{{"y", 1}}, Dictionary{}}},
      {simple("select_one", "shop"), {"a", none, "b"}},
      {Aggregation::dictionary("out", "shop", "price"), {Dictionary{{"a", 7}}, Dictionary{}, Dictionary{{"b", none}}}},
      {Aggregation::atExtreme(Extreme::least, "out", "price", "item"), {"z", "y", none}},
      {Aggregation::atExtreme(Extreme::greatest, "out", "shop", "price"), {4, none, none}},
      {Aggregation::quantile("out", "price", 0.25), {3.25, 2.0, none}},
      {Aggregation::quantiles("out", "price", {1, 0}), {List{7.0, 1.0}, List{2.0, 2.0}, none}},
  };
  for (const auto& [aggregation, cells] : cases) {
    // The same aggregation is given twice, so the second result has to make its name unique as
    // `out.1`.
    const Table result = grouped(sales(), Names{"shop"}, std::vector{aggregation, aggregation});
    EXPECT_EQ(cellsOf(result.column("shop")), (List{"a", none, "b"}));
    // Integer 2 and real 2.0 are equal as values, so comparing values alone would let a wrong
    // number type pass.
    EXPECT_EQ(spelling(cellsOf(result.column("out.1"))), spelling(cells));
    EXPECT_EQ(grouped(head(sales(), 0), Names{"shop"}, {&aggregation, 1}).rowCount(), 0);
  }
  // Without keys the whole table is one group: 4 + 2 + 1 + 4 + 7 = 18.
  EXPECT_EQ(rowsOf(grouped(sales(), {}, std::vector{simple("sum", "price")})), RowList{List{18}});
}

TEST(Reshaping, SpreadsContainersOverRowsAndBack) {
  const Table lists{{"xs", columnOf({List{1, 2.5}, List{}, none, List{3}})}, {"id", columnOf({1, 2, 3, 4})}};
  const Table spread = stacked(lists, "xs", "x", "");
  // An empty list and a missing one both leave a single row with a missing cell, so that their ids
  // are not lost. The two can no longer be told apart, and unstacking gives an empty list for
  // both.
  EXPECT_EQ(rowsOf(spread), (RowList{{1, 1}, {2.5, 1}, {none, 2}, {none, 3}, {3, 4}}));
  EXPECT_EQ(spread.column("x").type(), Type::real);
  EXPECT_EQ(rowsOf(unstacked(spread, "x", "xs")), (RowList{{1, List{1, 2.5}}, {2, List{}}, {3, List{}}, {4, List{3}}}));

  const Table entries = stacked({{"d", columnOf({Dictionary{{"a", 1}, {"b", 2}}})}}, "d", "key", "value");
  EXPECT_EQ(entries.names(), (Names{"key", "value"}));
  EXPECT_EQ(rowsOf(entries), (RowList{{"a", 1}, {"b", 2}}));
}

TEST(Reshaping, PacksColumnsAndUnpacksThemAgain) {
  // A list keeps no names, so unpacking numbers the columns from 0; a dictionary brings the old
  // names back.
  for (const auto& [type, names] :
       {std::pair{Type::list, Names{"shop", "0", "1"}}, {Type::dictionary, sales().names()}}) {
    const Table restored = unpacked(packed(sales(), Names{"item", "price"}, "both", type), "both");
    EXPECT_EQ(restored.names(), names);
    EXPECT_EQ(rowsOf(restored), rowsOf(sales()));
    EXPECT_EQ(restored.columns().back().type(), Type::integer);
  }
  // The packed column may take the name of one it replaces. The fill value 0 stands in for the
  // missing price, and the list follows the order of the names given.
  EXPECT_EQ(packed(sales(), Names{"price", "shop"}, "price", Type::list, 0).row(3), (List{none, List{0, "b"}}));

  // The limit picks positions 1 and 5. The second list has no position 1 and gets the fill value
  // -1. `p.1` is already taken by a column of the table, so the new one becomes `p.1.1`.
  const Table chosen = unpacked({{"xs", columnOf({List{1, 2}, List{3}})}, {"p.1", columnOf({0, 0})}}, "xs",
                                {.prefix = "p", .types = {Type::real, Type::integer}, .fill = -1, .limit = {1, 5}});
  EXPECT_EQ(chosen.names(), (Names{"p.1.1", "p.5", "p.1"}));
  EXPECT_EQ(spelling(cellsOf(chosen.columns()[0])), spelling({2.0, -1.0}));
}

TEST(Summary, AlignsTheFirstRowsUnderTheirNamesAndTypes) {
  // Widths count what is displayed: the combining mark takes no place of its own, so the first
  // name is padded as three characters. The line break is written out as `\n` to keep a row on one
  // line.
  EXPECT_EQ(summaryOf(Table{{"name", columnOf({"Zoe\u0308", "a\nb", none})}, {"n", columnOf({1, 1000, 20})}}),
            "name        n\n"
            "String    Int\n"
            "-------  ----\n"
            "Zoe\u0308         1\n"
            "a\\nb     1000\n"
            "Missing    20\n"
            "[3 rows x 2 columns]");
  EXPECT_EQ(summaryOf(integerRange(0, 11)), "Int, 11 rows: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, ...]");
}

TEST(Table, NamesTheColumnAtFault) {
  const Table table = sales();
  // An integer and a text share no column type, so this list cannot be stacked.
  const Table lists{{"xs", columnOf({Value(List{1, "a"})})}};
  expectRefusals({
      {"already has a column named 'shop'", [&] { sales().rename("item", "shop"); }},
      {"'new' has 1 rows, but the table has 6", [&] { sales().add("new", columnOf({1})); }},
      {"only one has a column named 'item'", [&] { (void)table.select(Names{"shop"}).appending(table); }},
      {"out of range", [&] { (void)strided(table, 2, 1, 7); }},
      {"Column 'shop': Values of type", [&] { (void)joined(table, {{"shop", columnOf({1})}}, Names{"shop"}); }},
      {"no column named 'shop'", [&] { (void)joined(table, lists, Names{"shop"}); }},
      {"at least one key", [&] { (void)joined(table, table, {}); }},
      {"not 'cross'", [&] { (void)JoinMethod::named("cross"); }},
      {"Column 'item': This statistic",
       [&] { (void)grouped(table, {}, std::vector{Aggregation::simple("sum", "s", "item")}); }},
      {"no aggregation named 'mode'", [&] { (void)Aggregation::simple("mode", "", ""); }},
      {"from 0 to 1", [&] { (void)Aggregation::quantiles("", "", {0.5, 2}); }},
      {"'price' must be of type Sequence", [&] { (void)stacked(table, "price", "p", ""); }},
      {"Column 'xs': Values of type", [&] { (void)stacked(lists, "xs", "x", ""); }},
      {"already has a column named 'shop'", [&] { (void)unstacked(table, "price", "shop"); }},
      {"1 types for 2 columns", [&] { (void)unpacked(lists, "xs", {.types = {Type::text}}); }},
      {"-1 is no position", [&] { (void)unpacked(lists, "xs", {.limit = {-1}}); }},
  });
}

}  // namespace
}  // namespace quenfold::ulmoq
