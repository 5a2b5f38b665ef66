/*
 * Runs the operations that derive one table from another: filtering, sorting, joining, grouping,
 * mapping, expanding and packing. Results are compared whole through same or by one telling
 * column. A fault is not thrown but carried by the returned table or column, where reasonOf reads
 * it; for a result without a fault reasonOf gives "(valid)".
 */
#include <map>

#include "TableFixtures.hpp"

namespace quenfold {
namespace {

using namespace test;
using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;
using Ints = std::vector<int>;
using Join = VxDataTable::JoinType;
using Kind = VxDataValue::ValueType;
using Op = VxDataTable::Aggregator::Operations;
using Row = VxDataTable::Row;

TEST(TableOperations, ChooseAndOrderRows) {
  const VxDataTable table = sales();
  // The prices in sales are all different, so a list of prices shows which rows were kept and in
  // what order. Excluding 3 and 4 keeps the row whose units are missing. Sorting by units leaves
  // the two rows with 1 in their old order, 8 before 4, and puts the missing cell last. Filled
  // with 9 and sorted downwards, the units run 9, 4, 3, 1, 1, which gives 6, 0.5, 2.5, 8, 4.
  const std::pair<VxDataTable, std::vector<double>> cases[] = {
      {table.intersect({"north", "west"}, "region"), {2.5, 0.5}},
      {table.exclude(Ints{3, 4}, "units"), {8, 4, 6}},
      {table.dropMissing(), {2.5, 8, 0.5}},
      {table.fillMissing("units", 9).sort("units", false), {6, 0.5, 2.5, 8, 4}},
      {table.sort("units"), {8, 4, 2.5, 0.5, 6}},
      {table.prefix(2), {2.5, 8}},
      {table.suffix(2), {4, 6}},
      {table.suffix(), {2.5, 8, 0.5, 4, 6}},
  };
  for (const auto& [result, prices] : cases) EXPECT_EQ(result.column<double>("price").toArray(), prices) << result;
  // A missing cell counts as a value of its own here, and the first of equal rows is the one kept.
  EXPECT_THAT(table[{"region"}].dropDuplicates()["region"], ElementsAre("north", "south", missing));
  EXPECT_EQ(counting(30).prefix().size().rows, 10);
}

TEST(TableOperations, CarryAnErrorThatNamesTheFault) {
  const VxDataTable table = sales();
  // The length is checked before the state of the table, so the reason is the length and not
  // "broken".
  EXPECT_EQ(reasonOf(brokenTable().prefix(0)), "A length of at least one must be specified.");
  EXPECT_EQ(reasonOf(table.suffix(-1)), "A length of at least one must be specified.");
  // A list of mixed types makes an invalid column without throwing, and the refusal quotes that
  // column's own reason.
  EXPECT_EQ(reasonOf(table.intersect({1, "x"}, "units")),
            "Parameter 'values: VxUntypedColumn' cannot filter because the column is invalid: 'DataValues must all "
            "have the same type.'");
  // The absent name must come back in the reason whichever argument it was: group gets it once as
  // the key and once as the column to aggregate.
  for (const VxDataTable& result : {table.sort("typo"), table.fillMissing("typo", 1), table.join(table, "typo"),
                                    table.group("typo", {}), table.group("region", {{{Op::sum()}, "typo"}}),
                                    table.exclude({1}, "typo"), table.expand("typo", "x"), table.pack("typo", "x")})
    EXPECT_THAT(reasonOf(result), HasSubstr("typo"));
  // The two tables share no column name, so there is nothing to join on.
  EXPECT_FALSE(table.join(counting(3)).isValid());
}

TEST(TableOperations, JoinOnNamedOrCommonColumns) {
  const VxDataTable left{{"k", {2, 1, missing}}, {"v", {"b", "a", "-"}}};
  const VxDataTable right{{"k", {3, 2, missing}}, {"v", {"c", "b", "-"}}};
  // Without names the join uses the shared columns k and v, and both must agree. The rows with a
  // missing k and "-" do not match each other.
  EXPECT_TRUE(same(left.join(right), {{"k", {2}}, {"v", {"b"}}}));
  // Joined on k alone, both tables bring a v, and the one from the right is renamed.
  EXPECT_TRUE(same(left.join(right, "k"), {{"k", {2}}, {"v", {"b"}}, {"v.1", {"b"}}}));
  EXPECT_THAT(left.join(right, "k", Join::left)["k"], ElementsAre(2, 1, missing));
  // The matched row comes first and the unmatched ones follow, so the right table's 3, 2 turns
  // into 2, 3.
  EXPECT_THAT(left.join(right, "k", Join::right)["k"], ElementsAre(2, 3, missing));
  // Missing appears twice, once from each side, since missing keys do not match.
  EXPECT_THAT(left.join(right, {"k", "v"}, Join::outer)["k"], ElementsAre(2, 1, missing, 3, missing));
}

TEST(TableOperations, GroupWithEachOperationUnderItsName) {
  const VxDataTable table{{"g", {"a", "a", "b", "a", "a"}}, {"x", {1, 5, 9, 1, 5}}, {"who", {"p", "q", "r", "p", "q"}}};
  struct Case {
    Op operation;
    std::string name;
    VxDataValue first;
  };
  // Group "a" holds 1, 5, 1, 5. The mean is 3 and the squared distances add up to 16; the variance
  // divides by the count, 16 / 4 = 4, and not by one less. The names join the column and the
  // operation, except for Count. Argmin and argmax give the "who" of the row where x is least or
  // greatest.
  const Case cases[] = {
      {Op::min(), "xMin", 1},
      {Op::max(), "xMax", 5},
      {Op::sum(), "xSum", 12},
      {Op::mean(), "xMean", 3.0},
      {Op::stdev(), "xStdev", 2.0},
      {Op::variance(), "xVariance", 4.0},
      {Op::count(), "Count", 4},
      {Op::distinctCount(), "xDistinctCount", 2},
      {Op::argmin("who"), "xArgmin", "p"},
      {Op::argmax("who"), "xArgmax", "q"},
      {Op::sequenceMerge(), "xSequenceMerge", Ints{1, 5, 1, 5}},
      {Op::dictionaryMerge("who"), "xDictionaryMerge", std::map<int, std::string>{{1, "p"}, {5, "q"}}},
  };
  for (const auto& [operation, name, first] : cases)
    EXPECT_EQ(table.group("g", {{{operation}, "x"}})[name][0], first) << name;

  const VxDataTable several = table.group({"g"}, {{{Op::randomlySelectOne(), Op::sum()}, "x"}, {{Op::max()}, "who"}});
  EXPECT_THAT(several.columnNames(), ElementsAre("g", "xSelectOne", "xSum", "whoMax"));
  // Group "a" may yield either of its values, but group "b" has only 9 to choose from.
  EXPECT_THAT(several["xSelectOne"], ElementsAre(AnyOf(1, 5), 9));
}

TEST(TableMap, MakesATypedColumnWithMissingCellsForNoAnswer) {
  // The optional's inner type sets the column type, and an empty optional becomes a missing cell.
  // The first row gives 3 * 2.5 = 7.5, and the last has no units.
  const VxDataColumn<double> totals = sales().map([](const Row& row) -> std::optional<double> {
    const auto units = row.get<int>("units");
    return units ? std::optional(*units * *row.get<double>("price")) : std::nullopt;
  });
  EXPECT_THAT(VxUntypedColumn(totals), ElementsAre(7.5, 8.0, 2.0, 4.0, missing));
  // The type follows from what the function returns, optional strings, although price holds
  // numbers.
  EXPECT_EQ(VxUntypedColumn(sales().map([](const Row& row) { return row.get<std::string>("price"); })).type(),
            Kind::string);
  // An exception from the function is caught by map, and its text becomes the column's reason.
  EXPECT_EQ(reasonOf(sales().map([](const Row&) -> int { throw std::runtime_error("no luck"); })), "no luck");
}

TEST(TableMap, LetsItsFunctionKeepRowsAndChangeTheTable) {
  VxDataTable table = sales();
  std::vector<Row> kept;
  const auto counts = table.map([&](const Row& row) {
    kept.push_back(row);
    // The first call already takes the column away. The later rows must still have three cells, so
    // map has to work on the rows as they were when it began, and the kept rows must not change
    // either.
    table.removeColumn("units");
    return row.count();
  });
  EXPECT_THAT(counts, ElementsAre(3, 3, 3, 3, 3));
  EXPECT_EQ(kept, sales().rows().toArray());
}

TEST(Reshaping, ExpandsAndCondenses) {
  const VxDataTable nested{{"id", {1, 2}}, {"xs", {Ints{7, 8}, Ints{9}}}};
  const VxDataTable flat{{"id", {1, 1, 2}}, {"x", {7, 8, 9}}};
  // The id is repeated for each element of its list, 2 + 1 = 3 rows; condensing gathers them
  // again.
  EXPECT_TRUE(same(nested.expand("xs", "x"), flat));
  EXPECT_TRUE(same(flat.condense("x", "xs"), nested));
}

TEST(Reshaping, PacksAndUnpacks) {
  const VxDataTable table{{"a", {1, missing}}, {"b", {3, 4}}};
  // Elements follow the order of the names given, b before a, and the filler 0 takes the place of
  // the missing a, so the second row is 4, 0.
  const VxDataTable lists = table.pack({"b", "a"}, "p", VxDataTable::PackType::sequence, 0);
  const VxDataTable records = table.pack({}, "p", VxDataTable::PackType::dictionary);
  EXPECT_TRUE(same(lists, {{"p", {Ints{3, 1}, Ints{4, 0}}}}));
  EXPECT_TRUE(same(records.unpack("p"), table));
  EXPECT_TRUE(same(records.unpack("p", {}, {}, {{"b"}}), table[{"b"}]));
  // The column is named after its index, and the integers 1 and 0 are converted to the type asked
  // for.
  EXPECT_TRUE(same(lists.unpack("p", {{Kind::double_}}, {{1}}), {{"1", {1.0, 0.0}}}));

  // A filter that leaves no rows leaves the chain whole, as expanding does.
  const VxUntypedColumn none = table["b"] > 9;
  const VxDataTable some = table.pack({"a"}, "p", VxDataTable::PackType::dictionary);
  EXPECT_THAT(some[none].unpack("p").columnNames(), ElementsAre("b"));
  EXPECT_EQ(some[none].unpack("p").size(), (VxDataTable::Size{0, 1}));
  // With no rows there are no records to take names from, but keys or indexes that are asked for
  // still give their columns.
  EXPECT_THAT(records[none].unpack("p", {}, {}, {{"b", "a"}}).columnNames(), ElementsAre("b", "a"));
  EXPECT_EQ(lists[none].unpack("p", {{Kind::int_}}, {{1}}).size(), (VxDataTable::Size{0, 1}));
  EXPECT_EQ(reasonOf(records[none].unpack("p", {{Kind::int_}})), "(valid)");

  EXPECT_EQ(reasonOf(records.unpack("p", {}, {{0}})),
            "Index subset specified on non-Sequence typed column. Column 'p' is of type 'Dictionary'");
  EXPECT_EQ(reasonOf(lists.unpack("p", {}, {{0}}, {{"a"}})),
            "Key subset specified on non-Dictionary typed column. Column 'p' is of type 'Sequence'");
  // An empty list of keys is still a subset that was given, unlike {}, and an absent column is
  // reported as being of type Missing.
  EXPECT_EQ(reasonOf(lists.unpack("q", {}, {}, std::vector<std::string>())),
            "Key subset specified on non-Dictionary typed column. Column 'q' is of type 'Missing'");
}

}  // namespace
}  // namespace quenfold
