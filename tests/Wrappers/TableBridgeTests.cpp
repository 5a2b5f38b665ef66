/*
 * Passes values, columns, tables and nested parameters to the core through their wrappers and
 * reads them back. The joins and the aggregation run on small columns of consecutive integers, so
 * that their results can be worked out by hand.
 */
#include <quenfold/Wrappers/QNFParameters.hpp>
#include <quenfold/Wrappers/QNFTable.hpp>
#include <quenfold/Wrappers/QuenfoldError.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold {
namespace {

using testing::HasSubstr;

/// One column "n" of the numbers from `first` up to `end`.
QNFTable numbers(std::int64_t first, std::int64_t end) {
  // `end` itself is left out: numbers(3, 9) holds 3 to 8.
  QNFTable table;
  table.addColumn("n", QNFColumn::range(first, end));
  return table;
}

TEST(CoreParameters, GiveBackEachKindOfEntry) {
  QNFParameters nested, parameters;
  nested.add("text", QNFFeatureValue(std::string("inner")));
  parameters.add("int", QNFFeatureValue(7));
  parameters.add("table", numbers(0, 3));
  parameters.add("column", QNFColumn::range(0, 2));
  parameters.add("nested", nested);

  EXPECT_TRUE(parameters.contains("nested"));
  // Only the outer entries count; "text" belongs to the nested parameters.
  EXPECT_FALSE(parameters.contains("text"));
  EXPECT_EQ(parameters.featureValue("int").intValue(), 7);
  EXPECT_EQ(parameters.table("table").rows(), 3);
  EXPECT_EQ(parameters.column("column").size(), 2);
  EXPECT_THAT(test::messageOf<QuenfoldError>([&] { return parameters.table("absent"); }), HasSubstr("absent"));

  // Each entry answers to its own kind and to no other, except that an integer is both an int and
  // a feature value.
  for (const std::string key : {"int", "table", "column", "nested"}) {
    const QNFVariant entry = parameters.variant(key);
    EXPECT_EQ(entry.isInt(), key == "int");
    EXPECT_EQ(entry.isFeatureValue(), key == "int");
    EXPECT_EQ(entry.isTable(), key == "table");
    EXPECT_EQ(entry.isColumn(), key == "column");
    EXPECT_EQ(entry.isParameters(), key == "nested");
  }
  EXPECT_EQ(parameters.variant("int").int64Value(), 7);
  EXPECT_EQ(parameters.variant("table").table().rows(), 3);
  EXPECT_EQ(parameters.variant("column").column().size(), 2);
  EXPECT_EQ(parameters.variant("nested").parameters().variant("text").featureValue().stringValue(), "inner");
  // Reading an entry as a kind that it is not throws instead of converting it.
  EXPECT_THROW(static_cast<void>(parameters.variant("int").table()), QuenfoldError);
}

TEST(CoreTable, JoinsOnOneColumnByAKnownMethod) {
  // The sides hold 0 to 4 and 3 to 8 and share 3 and 4, hence two rows. The left join keeps all
  // five rows of the first side.
  EXPECT_EQ(QNFTable::joining(numbers(0, 5), numbers(3, 9), "n", "inner").rows(), 2);
  EXPECT_EQ(QNFTable::joining(numbers(0, 5), numbers(3, 9), "n", "left").rows(), 5);
  EXPECT_THAT(
      test::messageOf<QuenfoldError>([] { return QNFTable::joining(numbers(0, 1), numbers(0, 1), "n", "sideways"); }),
      HasSubstr("sideways"));
}

TEST(CoreAggregator, AsksForQuantiles) {
  QNFSequence ends;
  ends.append(QNFFeatureValue(0.0));
  ends.append(QNFFeatureValue(1.0));
  QNFAggregator aggregator;
  // A single number asks for one quantile and gives a number in each group; a sequence of them
  // gives a sequence, in the order asked for.
  aggregator.add(0.5, "median", "n");
  aggregator.add(ends, "ends", "n");

  // Without key columns all rows form one group, so the result is read from row 0. The median of
  // 1, 2, 3 and 4 is 2.5.
  const QNFTable grouped = numbers(1, 5).grouped(QNFSequence(), aggregator);
  EXPECT_EQ(grouped.column("median").value(0).doubleValue(), 2.5);
  // The quantiles 0 and 1 are the smallest and the largest value, so the second is 4.
  EXPECT_EQ(grouped.column("ends").value(0).sequenceValue()[1].doubleValue(), 4);
}

}  // namespace
}  // namespace quenfold
