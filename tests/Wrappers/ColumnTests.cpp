/*
 * Checks columns through their C++ wrapper and, for reducing, through the C entry point below it.
 * Much of it concerns ownership: what a callback may return, and that the callback itself is
 * released after success and failure alike.
 */
#include <memory>

#include <quenfold/Wrappers/EntryPoints/Columns.h>
#include <quenfold/Wrappers/QNFColumn.hpp>

#include "Support/Outcomes.hpp"
#include "Wrappers/Bridge.hpp"

namespace quenfold::test {
namespace {

using enum QNFFeatureValueType;

TEST(CoreColumn, TakesTheRequestedTypeOnlyForAnEmptyList) {
  for (auto type : {int_, double_, string, sequence, dictionary, undefined, multiArray}) {
    const QNFColumn column(QNFSequence(), type);
    EXPECT_EQ(column.type(), type);
    EXPECT_EQ(column.size(), 0);
  }
  QNFSequence integers;
  integers.append(QNFFeatureValue(1));
  // The list has an element, so its integer type wins over the requested string.
  EXPECT_EQ(QNFColumn(integers, string).type(), int_);
}

TEST(CoreColumn, RefusesIndicesOutsideItself) {
  const QNFColumn column = QNFColumn::range(0, 3);
  // The valid indices are 0 to 2; these are the nearest on either side.
  for (std::int64_t index : {-1, 3}) EXPECT_THROW(static_cast<void>(column.value(index)), QuenfoldError);
}

TEST(CoreColumn, ATransformMayAnswerWithItsArgumentOrAValueThatItKeeps) {
  const QNFFeatureValue kept(9);
  const auto transform = [&](const QNFFeatureValue& value) { return value.intValue() == 1 ? value : kept; };
  // The cells 0, 1 and 2 become 9, 1 and 9, which add up to 19. The kept value is read again
  // afterwards, because releasing the results must not release it.
  EXPECT_EQ(QNFColumn::range(0, 3).apply(transform, int_, true).sum().intValue(), 19);
  EXPECT_EQ(kept.intValue(), 9);
}

TEST(CoreColumn, ReleasesATransformWhetherItSucceedsOrNot) {
  const auto token = std::make_shared<int>();
  const auto applyAs = [&](QNFFeatureValueType type) {
    // The lambda holds a copy of the token, so the count returns to 1 only when each copy of the
    // transform has been destroyed.
    return QNFColumn::range(0, 2)
        .apply([token](const QNFFeatureValue&) { return QNFFeatureValue(1); }, type, true)
        .size();
  };
  EXPECT_EQ(applyAs(int_), 2);
  // The transform answers with integers, which do not fit a column of strings.
  EXPECT_THROW(applyAs(string), QuenfoldError);
  EXPECT_EQ(token.use_count(), 1);
}

TEST(CoreColumn, SamplesSummarizesAndReduces) {
  const QNFColumn column = QNFColumn::range(1, 11);
  EXPECT_EQ(column.sample(0.3, 7).size(), 3);
  EXPECT_THAT(column.description().stringValue(), testing::HasSubstr("1, 2, 3"));

  const uq_reduce_function add = [](uq_flexible_type* sum, uq_flexible_type* cell, void*, uq_error**) {
    // The two handles are only borrowed, so reading them here does not release them; the sum goes
    // back as a handle of its own.
    const auto integerOf = [](auto* handle) { return _Bridge::borrowing<QNFFeatureValue>(handle).intValue(); };
    return _Bridge::handOver(QNFFeatureValue(integerOf(sum) + integerOf(cell)));
  };
  // The reduction starts from 100 and adds 1 to 10, which gives 155.
  EXPECT_EQ(checked<QNFFeatureValue>(__QNFReduceCol, column, add, nullptr, nullptr, QNFFeatureValue(100)).intValue(),
            155);
}

}  // namespace
}  // namespace quenfold::test
