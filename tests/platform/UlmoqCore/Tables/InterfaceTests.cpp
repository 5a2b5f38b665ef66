// The parts of the C interface that the library's own tests do not reach.

#include <UlmoqCore/Aggregators.h>
#include <UlmoqCore/Tables.h>

#include "Cells.hpp"
#include "Interface/TableHandles.hpp"
#include "Interface/ValueHandles.hpp"

namespace quenfold::ulmoq {
namespace {

/// The contents of a handle, which is released.
template <class Kind>
auto consumed(Kind* handle) {
  // The temporary owner lives until the return value has been built, and the plain `auto` return
  // type drops a reference. The caller therefore gets an object of its own, not one inside the
  // deleted handle.
  return valueOf(std::unique_ptr<Kind>(handle).get());
}

void countRelease(void* releases) { ++*static_cast<int*>(releases); }

TEST(ColumnInterface, ReducesThePresentCellsInOrder) {
  const uq_colra column(columnOf({"a", none, "b"}));
  const uq_flexible_type initial(">");
  // The captureless lambda converts to a C function pointer, so state could reach it only through
  // the context argument, which it ignores.
  const uq_reduce_function join = [](uq_flexible_type* result, uq_flexible_type* cell, void*, uq_error**) {
    return handOut(Value(result->value.text() + cell->value.text()));
  };
  int releases = 0;
  // The fold starts from `>` and skips the missing cell: `>`, `>a`, `>ab`. The context is the
  // counter itself, which `countRelease` raises.
  EXPECT_EQ(consumed(uq_v1_colra_reduce(&column, join, countRelease, &releases, &initial, nullptr)), ">ab");
  EXPECT_EQ(releases, 1);
}

TEST(ColumnInterface, ReportsAFailedMapAndReleasesItsContextOnce) {
  const uq_colra column(columnOf({1, 2}));
  // In the second case the comma operator stores an error and still hands out a value: the stored
  // error must win. The third returns 0.5 where an integer column is asked for.
  const std::vector<std::tuple<const uq_colra*, uq_cell_function, const char*>> cases{
      {&column, [](auto*, auto*, auto*) -> uq_flexible_type* { throw std::runtime_error("thrown"); }, "thrown"},
      {&column, [](auto*, auto*, uq_error** error) { return *error = new uq_error("stored"), handOut(Value(1)); },
       "stored"},
      {&column, [](auto*, auto*, auto*) { return handOut(Value(0.5)); }, "Double for row 0"},
      {&column, [](auto*, auto*, auto*) -> uq_flexible_type* { return nullptr; }, "Expected a value"},
      {&column, nullptr, "Expected a function"},
      {nullptr, nullptr, "Expected a column"},
  };
  for (const auto& [handle, function, message] : cases) {
    int releases = 0;
    uq_error* error = nullptr;
    EXPECT_EQ(uq_v1_colra_apply(handle, function, countRelease, &releases, UQ_FT_INTEGER, true, &error), nullptr);
    EXPECT_THAT(consumed(error), testing::HasSubstr(message));
    // The context is released once even where the function or the column is null and no cell is
    // ever mapped.
    EXPECT_EQ(releases, 1);
  }
}

TEST(TableInterface, JoinsOnOneColumnAndTakesQuantiles) {
  const uq_tabra table(Table{{"key", columnOf({1, 1, 2})}, {"x", columnOf({10, 20, 40})}});
  // Key 1 stands in two rows on both sides and key 2 in one: 2 * 2 + 1 = 5.
  EXPECT_EQ(consumed(uq_v1_tabra_join_on_single_column(&table, &table, "key", "inner", nullptr)).rowCount(), 5);

  const uq_flex_list keys(List{"key"});
  const uq_flex_list quantiles(List{0, 0.75});
  uq_groupby_aggregator* aggregator = uq_v1_groupby_aggregator_create(nullptr);
  uq_v1_groupby_aggregator_add_quantile(aggregator, "median", "x", 0.5, nullptr);
  uq_v1_groupby_aggregator_add_quantiles(aggregator, "several", "x", &quantiles, nullptr);
  // Group 1 holds 10 and 20. Quantiles interpolate between them: 0.5 gives 15, 0 gives 10 and 0.75
  // gives 17.5.
  EXPECT_EQ(consumed(uq_v1_tabra_group_by(&table, &keys, aggregator, nullptr)).row(0), (List{1, 15, List{10, 17.5}}));
  uq_v1_release(aggregator);
}

}  // namespace
}  // namespace quenfold::ulmoq
