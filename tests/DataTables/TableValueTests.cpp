/*
 * Treats the table as a value: how it is built, looked up, edited in place, copied, selected from
 * and read by several threads. Building a table from columns that do not fit throws, whereas a
 * failed edit leaves the table invalid with its reason. That first error then outlasts later edits
 * and is handed on by the operations derived from the table. Copies and row views keep the state
 * in which they were taken.
 */
#include <map>
#include <thread>

#include "TableFixtures.hpp"

namespace quenfold {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using Kind = VxDataValue::ValueType;

// A write that would be lost does not compile.
static_assert(!std::is_assignable_v<decltype(std::declval<const VxDataTable&>()["a"]), VxUntypedColumn>);
// The table returned by sales is a temporary, so whatever was assigned to its column or rows would
// vanish at the end of the statement.
static_assert(!std::is_assignable_v<decltype(sales()["a"]), VxUntypedColumn>);
static_assert(!std::is_assignable_v<decltype(sales()[Range(0, 1)]), VxDataTable>);

TEST(Table, IsMadeFromListsVectorsAndMapsInTheOrderGiven) {
  const VxDataTable listed{{"z", {1, 2}}, {"a", {"x", "y"}}, {"m", std::vector{0.5, 1.5}}};
  EXPECT_EQ(listed.size(), (VxDataTable::Size{.rows = 2, .columns = 3}));
  EXPECT_THAT(listed.columnNames(), ElementsAre("z", "a", "m"));
  // Types and indexes are ordered by name, while columnNames keeps the order given; so "z" comes
  // last here although its index is 0.
  EXPECT_THAT(listed.columnTypes(),
              ElementsAre(Pair("a", Kind::string), Pair("m", Kind::double_), Pair("z", Kind::int_)));
  EXPECT_THAT(listed.columnIndexes(), ElementsAre(Pair("a", 1), Pair("m", 2), Pair("z", 0)));

  const std::map<std::string, std::vector<int>> vectors{{"a", {1, 2}}, {"b", {3, 4}}};
  EXPECT_TRUE(same(VxDataTable(vectors), {{"a", {1, 2}}, {"b", {3, 4}}}));
  // Pairs keep their order, z before a, where a map would hand the columns over sorted.
  const std::vector<std::pair<std::string, VxUntypedColumn>> pairs{{"z", listed["z"]}, {"a", listed["a"]}};
  EXPECT_TRUE(same(VxDataTable(pairs), listed[{"z", "a"}]));
  // A single value stands for a column of one row.
  EXPECT_TRUE(same({{"k", 5}, {"s", "text"}}, {{"k", {5}}, {"s", {"text"}}}));
  // Having no columns is not an error, though an invalid table looks just as empty.
  EXPECT_TRUE(VxDataTable().isValid());
}

TEST(Table, RefusesToBeMadeOfColumnsThatDoNotFit) {
  EXPECT_EQ(messageOf<QuenfoldError>([] { return VxDataTable{{"a", {1, "x"}}}; }),
            "DataValues must all have the same type.");
  EXPECT_THAT(messageOf<QuenfoldError>([] { return VxDataTable{{"a", {1}}, {"long", {1, 2}}}; }), HasSubstr("long"));
  EXPECT_THAT(messageOf<QuenfoldError>([] { return VxDataTable{{"twice", {1}}, {"twice", {2}}}; }), HasSubstr("twice"));
}

TEST(Table, GivesItsColumnsUntypedOrTyped) {
  const VxDataTable table = sales();
  EXPECT_THAT(table["units"], ElementsAre(3, 1, 4, 1, missing));
  EXPECT_EQ(table.column<double>("price").sum(), 21);
  // A column of another type is simply not found here, whereas column gives back an invalid column
  // with a reason.
  EXPECT_TRUE(table.findColumn<std::string>("region"));
  EXPECT_FALSE(table.findColumn<std::string>("units"));
  // The two lookups differ in wording: the untyped one puts the name in double quotes, the typed
  // one in single quotes.
  EXPECT_EQ(reasonOf(table["x"]), "DataTable has no column named \"x\"");
  EXPECT_EQ(reasonOf(table.column<double>("x")), "DataTable has no column named 'x'");
  EXPECT_EQ(reasonOf(table.column<double>("units")), "Column named 'units' does not support requested type");
}

TEST(Table, MatchesNamesByCanonicalEquivalence) {
  VxDataTable table{{"caf\u00e9", {1}}};
  // The letter e followed by the combining accent U+0301, canonically the same as the single
  // character U+00E9 but different in bytes.
  const std::string decomposed = "cafe\u0301";
  EXPECT_TRUE(table.columnTypes().contains(decomposed));
  EXPECT_EQ(table.rows()[0].get<int>(decomposed), 1);
  // The assignment must find the existing column and replace it, 1 + 1 = 2, instead of adding a
  // second one under the other spelling.
  table[decomposed] = table[decomposed] + 1;
  EXPECT_TRUE(same(table, {{"caf\u00e9", {2}}}));
}

TEST(Table, TakesAssignmentsToItsSubscriptButNotToACopyOfAColumn) {
  VxDataTable table{{"a", {1, 2}}};
  // Deduced with auto, this must be a column of its own and not a way into the table. Otherwise
  // the new "a" would show in it, and the assignments to it further down would write to the table.
  auto kept = table["a"];
  table["b"] = table["a"];
  table["c"] = {"x", "y"};
  table["d"] = std::vector{0.5, 1.5};
  table["a"] = table.column<int>("a") * 10;
  EXPECT_THAT(kept, ElementsAre(1, 2));
  kept = table["c"];
  kept = VxUntypedColumn{7};
  EXPECT_THAT(kept, ElementsAre(7));
  // A column assigned under an existing name moves to the end, hence "a" after "d". Column "c" is
  // untouched by what was done to kept.
  EXPECT_TRUE(same(table, {{"b", {1, 2}}, {"c", {"x", "y"}}, {"d", {0.5, 1.5}}, {"a", {10, 20}}}));
}

TEST(Table, NeverShowsAChangeToItsCopiesOrViews) {
  const std::function<void(VxDataTable&)> changes[] = {
      [](VxDataTable& table) { table.addColumn(table["price"], "cost"); },
      [](VxDataTable& table) { table["region"] = table["price"]; },
      [](VxDataTable& table) { table.removeColumn("units"); },
      [](VxDataTable& table) { table.renameColumn("units", "count"); },
      [](VxDataTable& table) { table.append(table); },
  };
  for (const auto& change : changes) {
    VxDataTable table = sales();
    const VxDataTable copy = table;
    // Taken before the change, like the copy, and must go on giving the old rows after it.
    const VxDataTable::Rows rows = table.rows();
    change(table);
    // A failed edit would also make the table differ from sales, so the edit is first shown to
    // have worked.
    EXPECT_EQ(reasonOf(table), "(valid)");
    EXPECT_FALSE(same(table, sales()));
    EXPECT_TRUE(same(copy, sales()));
    EXPECT_EQ(rows.toArray(), sales().rows().toArray());
  }
}

TEST(Table, KeepsItsNamesUpToDateThroughEditsInPlace) {
  VxDataTable table = sales();
  // Looks the names up before the edits, so that an index remembered from this call and not
  // renewed would be noticed below.
  EXPECT_EQ(table.columnIndexes().at("price"), 2);
  // Removing an absent column does nothing and leaves the table valid.
  table.removeColumn("absent");
  table.removeColumn("region");
  // Renaming a column to its own name must not count as a clash.
  table.checkAndRenameColumn("units", "units");
  table.checkAndRenameColumn("units", "count");
  EXPECT_THAT(table.columnIndexes(), ElementsAre(Pair("count", 0), Pair("price", 1)));

  const std::string message = "Column named 'units' is not present in the table.";
  // The message is both printed and thrown, and the table stays valid, unlike after renameColumn
  // with an absent name.
  EXPECT_EQ(outputOf([&] {
              EXPECT_EQ(messageOf<QuenfoldError>([&] { table.checkAndRenameColumn("units", "x"); }), message);
            }),
            message + "\n");
  EXPECT_TRUE(table.isValid());
}

TEST(Table, BecomesInvalidWhenAnEditFailsAndKeepsTheFirstError) {
  // Edits do not throw; the fault has to be read from the table afterwards. "short" has two cells
  // for five rows, and "price" is already taken.
  const std::pair<std::function<void(VxDataTable&)>, std::string> cases[] = {
      {[](VxDataTable& table) { table.addColumn(table["typo"], "new"); }, "Cannot add invalid column named 'new'"},
      {[](VxDataTable& table) { table["price"] = table["typo"]; }, "Cannot add invalid column named 'price'"},
      {[](VxDataTable& table) { table["short"] = {1, 2}; }, "short"},
      {[](VxDataTable& table) { table.addColumn(table["units"], "price"); }, "price"},
      {[](VxDataTable& table) { table.renameColumn("typo", "x"); }, "typo"},
      {[](VxDataTable& table) { table.append(brokenTable()); }, "broken"},
  };
  for (const auto& [change, reason] : cases) {
    VxDataTable table = sales();
    change(table);
    // Neither this edit nor the append of a valid table may replace the first reason or make the
    // table valid again.
    table.addColumn({}, "later");
    table.append(sales());
    EXPECT_THAT(reasonOf(table), HasSubstr(reason));
  }
}

TEST(Table, SelectsByNamesMaskAndRange) {
  VxDataTable table = sales();
  // Columns come in the order asked for, and absent names are passed over without an error.
  EXPECT_THAT((table[{"price", "absent", "units"}].columnNames()), ElementsAre("price", "units"));
  EXPECT_THAT((table[std::vector<std::string>{"units", "units"}].columnNames()), ElementsAre("units"));
  EXPECT_TRUE(same(table[table.columnNames()], table));
  // A missing cell fails the comparison, so the last row is left out along with the two rows of 1.
  EXPECT_TRUE(
      same(table[table["units"] > 1], {{"region", {"north", "north"}}, {"units", {3, 4}}, {"price", {2.5, 0.5}}}));
  EXPECT_THAT(table[table.column<double>("price") > 5.0]["price"], ElementsAre(8.0, 6.0));
  // The south rows cost 8 and 6, and only 6 is below 7.
  EXPECT_THAT(table[table["region"] == "south" && table["price"] < 7]["price"], ElementsAre(6.0));
  // The end is not included: 2 to 5 gives rows 2, 3 and 4.
  EXPECT_THAT(counting(10)[Range(2, 5)]["n"], ElementsAre(2, 3, 4));
  EXPECT_THAT(counting(10)[Range::from(8)]["n"], ElementsAre(8, 9));

  // The comparison passes on the error of the absent column, and the selection takes it over.
  EXPECT_EQ(reasonOf(table[table["typo"] > 1]), "DataTable has no column named \"typo\"");
  // With five rows, the first range starts beyond the end, the second before the beginning, the
  // third ends before it starts, and the last includes position 5 where 4 is the last row.
  for (const Range& rows : {Range::from(6), Range(-1, 2), Range(3, 2), Range::through(5)})
    EXPECT_FALSE(table[rows].isValid());
}

TEST(Table, LooksEmptyWhileInvalidAndHandsItsErrorOn) {
  const VxDataTable table = brokenTable();
  EXPECT_EQ(table.size(), VxDataTable::Size());
  EXPECT_TRUE(table.columnNames().empty() && table.columnTypes().empty() && table.columnIndexes().empty());
  // Asking for a row is still allowed and gives one without keys.
  EXPECT_TRUE(table.rows().empty() && table.rows()[0].keys().empty());
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return table.getImpl(); }), "broken");
  EXPECT_EQ(reasonOf(table.map([](const VxDataTable::Row&) { return 1; })), "broken");

  // The intersect call has a faulty list of values too, yet the table's own error wins. The join
  // is tried with the broken table on either side.
  const VxDataTable derived[] = {table[{"a"}],
                                 table[VxUntypedColumn{1}],
                                 table[Range(0, 0)],
                                 table.intersect({1, "x"}, "a"),
                                 table.exclude({1}, "a"),
                                 table.join(sales()),
                                 sales().join(table),
                                 table.dropMissing(),
                                 table.fillMissing("a", 1),
                                 table.dropDuplicates(),
                                 table.prefix(),
                                 table.suffix(),
                                 table.sort("a"),
                                 table.group("a", {}),
                                 table.expand("a", "b"),
                                 table.condense("a", "b"),
                                 table.pack({}, "b"),
                                 table.unpack("a"),
                                 table.randomSample(0.5),
                                 table.randomSplit(0.5).first,
                                 table.randomSplit(0.5).second};
  for (const VxDataTable& result : derived) {
    // The reference points into the array, so the difference is the position of the operation that
    // failed.
    EXPECT_EQ(reasonOf(result), "broken") << "operation " << &result - derived;
    EXPECT_EQ(result.error()->kind(), QuenfoldError::Kind::io);
  }
}

TEST(Table, CanBeReadAndCopiedByManyThreadsAtOnce) {
  // A clash between threads may not show in a single run. A new table each round means that
  // anything made on first use is made while four threads read.
  for (int round = 0; round < 20; ++round) {
    const VxDataTable table = sales();
    // Declared after the table and so destroyed before it: the threads are joined while the table
    // they refer to still exists.
    std::vector<std::jthread> readers;
    for (int reader = 0; reader < 4; ++reader)
      readers.emplace_back([&] {
        EXPECT_EQ(table.rows()[2].get<int>("units"), 4);
        VxDataTable own = table;
        // Changes only the thread's own copy; the shared table must still show three names.
        own.removeColumn("region");
        EXPECT_THAT(own.columnNames(), ElementsAre("units", "price"));
        EXPECT_EQ(table.columnNames().count(), 3);
      });
  }
}

}  // namespace
}  // namespace quenfold
