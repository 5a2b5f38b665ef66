/*
 * Checks the views of a table, which are its rows, single rows, their cells and the column names,
 * and the texts they print. A position outside the rows gives a row without cells, whereas one
 * outside the names, or outside the cells of a row, throws. Long texts are cut after ten entries,
 * except for the description of a single row.
 */
#include <algorithm>

#include <Kembrik/Log.hpp>

#include "TableFixtures.hpp"

namespace quenfold {
namespace {

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// The standard range algorithms need these properties; the count over the rows further down relies
// on Rows being a range.
static_assert(std::ranges::random_access_range<VxDataTable::Rows> && std::ranges::sized_range<VxDataTable::Rows>);
static_assert(std::ranges::random_access_range<VxDataTable::Row>);
static_assert(CustomTrellenDisplayConvertible<VxDataTable::Rows> && CustomTrellenDisplayConvertible<VxVisualizable>);

TEST(Rows, AreReadByNameOrInOrder) {
  // The table is a temporary, so the row must keep alive what it reads from.
  const VxDataTable::Row row = sales().rows()[4];
  EXPECT_THAT(row.values(), ElementsAre("south", missing, 6.0));
  EXPECT_EQ(row.indexForKey("price"), 2);
  EXPECT_EQ(row["region"], VxDataValue("south"));
  // A missing cell is a present but empty value, while a name that is not there, here by its
  // capital letter, gives no value at all.
  EXPECT_EQ(row["units"], VxDataValue());
  EXPECT_FALSE(row["Region"].has_value());
  EXPECT_EQ(row.get<double>("price"), 6.0);
  // The typed lookup does not tell these three cases apart: another type, a missing cell and an
  // absent column.
  EXPECT_FALSE(row.get<int>("price") || row.get<int>("units") || row.get<int>("absent"));
  const auto [name, cell] = row[0];
  EXPECT_EQ(name, "region");
  EXPECT_EQ(cell, VxDataValue("south"));
  EXPECT_EQ(std::ranges::count(sales().rows(), 1, [](const auto& each) { return each.template get<int>("units"); }), 2);
}

TEST(Rows, HaveNoCellsOutsideTheTableAndRefusePositionsOutsideThemselves) {
  const VxDataTable table = sales();
  // One position before the first of the five rows and one just past the last; both also lie
  // outside the three columns.
  for (const std::int64_t position : {-1, 5}) {
    const KBLogCapture log;
    const VxDataTable::Row row = table.rows()[position];
    EXPECT_TRUE(row.isEmpty());
    EXPECT_EQ(row.keys(), table.columnNames());
    EXPECT_FALSE(row["price"].has_value());
    // Only the position past the end leaves a record in the log; the negative one is silent.
    EXPECT_EQ(log.records().size(), position < 0 ? 0u : 1u);

    const std::string refusal = "Unable to access element at index " + std::to_string(position) + ".";
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return table.columnNames()[position]; }), refusal);
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return table.rows()[0][position]; }), refusal);
    EXPECT_EQ(messageOf<QuenfoldError>([&] { return table.rows()[0].values()[position]; }), refusal);
  }
}

TEST(Rows, AreEqualWhenNamesAndCellsAre) {
  const auto first = [](const VxDataTable& table) { return table.rows()[0]; };
  // The number of rows in the table does not matter, only the row itself.
  EXPECT_EQ(first({{"a", {1, 2}}}), first({{"a", {1}}}));
  EXPECT_NE(first({{"a", {1}}}), first({{"b", {1}}}));
  // The integer 1 and the real 1.0 are different cells.
  EXPECT_NE(first({{"a", {1}}}), first({{"a", {1.0}}}));
  EXPECT_NE(first({{"a", {1}}}).values(), first({{"a", {1}}, {"b", {1}}}).values());
}

TEST(TableTexts, ListNamesAndCells) {
  const VxDataTable table{{"a", {1, 2, 3}}, {"it's \"b\"\t", {"x", "y", "z"}}};
  // The list of names escapes quotes and tabs, while the row's description below shows them as
  // they are.
  EXPECT_EQ(table.columnNames().description(), R"(["a", "it\'s \"b\"\t"])");
  EXPECT_EQ(table.rows()[0].description(), "[\"a\" : DataValue(1), \"it's \"b\"\t\" : DataValue(\"x\")]");
  // One blank follows the first row and two the second; the text is matched to the blank.
  EXPECT_EQ(table[{"a"}].rows().debugDescription(),
            "Keys:   [\"a\"]\nValues: [DataValue(1)] \n        [DataValue(2)]  \n        [DataValue(3)] ");
  EXPECT_EQ(counting(0).rows().description(), "Key:   ");
  EXPECT_EQ(VxDataTable().columnNames().trellenDescription(), KBAttributedString("[]"));
}

TEST(TableTexts, StopAfterTenRowsAndTenCells) {
  EXPECT_THAT(counting(10).rows().description(), EndsWith("[DataValue(9)] "));
  EXPECT_THAT(counting(12).rows().description(), EndsWith("[DataValue(9)] , ..."));
  // Eleven columns, one more than the limit: the values stop after 9, but the row's description
  // goes on to 10.
  VxDataTable wide;
  for (int column = 0; column < 11; ++column) wide[std::to_string(column)] = {column};
  EXPECT_THAT(wide.rows()[0].values().description(), EndsWith("DataValue(9), ...]"));
  EXPECT_THAT(wide.rows()[0].description(), EndsWith("DataValue(10)]"));
}

TEST(TableTexts, PreviewAValidTableAndExplainAnInvalidOne) {
  EXPECT_THAT(sales().description(), AllOf(HasSubstr("region"), HasSubstr("north"), HasSubstr("2.5")));
  // A valid table is displayed as an attributed string and an invalid one as a plain string, and
  // any_cast throws if the type held is not exactly the one named.
  EXPECT_EQ(std::any_cast<KBMutableAttributedString>(sales().trellenDescription()).string(), sales().description());
  EXPECT_EQ(std::any_cast<std::string>(brokenTable().trellenDescription()), "broken");
}

}  // namespace
}  // namespace quenfold
