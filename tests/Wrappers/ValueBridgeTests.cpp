/*
 * Checks how values cross between the C++ wrappers and the core's handles: what is copied, who
 * releases a handle, and what happens to bad positions, type codes and text. Containers keep what
 * they were given at the time, whatever happens to the source afterwards.
 */
#include <ranges>

#include <quenfold/Wrappers/EntryPoints/Values.h>

#include "Support/Outcomes.hpp"
#include "Wrappers/Bridge.hpp"

namespace quenfold {
namespace {

using testing::ElementsAre;
using Type = QNFFeatureValueType;

static_assert(std::ranges::random_access_range<QNFSequence> && std::ranges::random_access_range<QNFDictionary>);

TEST(ValueBridge, ContainersAreSnapshotsThatOutliveTheirParts) {
  QNFSequence list;
  list.append(QNFFeatureValue(42));
  list.append(QNFFeatureValue(std::string("a\xff")));
  QNFDictionary dictionary;
  dictionary.add(QNFFeatureValue(2.5), QNFFeatureValue(list));
  // Appended after the list went into the dictionary, whose copy must still have two elements.
  list.append(QNFFeatureValue());

  // The containers in this chain are temporaries that are gone after this line, yet the key and
  // the value must remain usable.
  const auto [key, value] = QNFFeatureValue(dictionary).copy().dictionaryValue().keyAndValue(0);
  EXPECT_EQ(key.doubleValue(), 2.5);
  const QNFSequence inner = value.sequenceValue();
  EXPECT_EQ(inner.size(), 2);
  EXPECT_EQ(inner[0].intValue(), 42);
  // The byte 0xff is not valid UTF-8 and reads back as the replacement character.
  EXPECT_EQ(inner[1].stringValue(), "a\uFFFD");

  std::vector<Type> types;
  for (const QNFFeatureValue& element : list) types.push_back(element.type());
  EXPECT_THAT(types, ElementsAre(Type::int_, Type::string, Type::undefined));
}

TEST(ValueBridge, AnArrayIsGatheredAlongItsStrides) {
  const double data[] = {1, 2, 3, 4, 5, 6};
  const std::uint64_t shape[] = {3, 2};
  const std::int64_t strides[] = {-1, 3};
  // Strides count elements, and the data starts at the 3. Element (i, j) is data[2 - i + 3 * j],
  // so row 0 is 3, 6, row 1 is 2, 5 and row 2 is 1, 4. The array stores them row by row, with the
  // strides 2 and 1.
  const QNFMultiArray array = QNFFeatureValue(QNFMultiArray(2, shape, strides, data + 2)).multiArrayValue();
  EXPECT_THAT(std::vector(array.strides(), array.strides() + array.dimensions()), ElementsAre(2, 1));
  EXPECT_THAT(std::vector(array.data(), array.data() + 6), ElementsAre(3, 6, 2, 5, 1, 4));
}

TEST(ValueBridge, PositionsOutsideAreErrors) {
  // Both containers are empty, so even position 0 lies outside.
  for (std::int64_t position : {-1, 0}) {
    EXPECT_THROW(static_cast<void>(QNFSequence()[position]), QuenfoldError);
    EXPECT_THROW(static_cast<void>(QNFDictionary()[position]), QuenfoldError);
  }
  EXPECT_THAT(test::messageOf([] { return QNFMultiArray(-1, nullptr, nullptr, nullptr); }),
              testing::HasSubstr("negative"));
}

TEST(ValueBridge, UnknownTypeCodesReadAsUndefined) {
  for (int code : {-1, 3, 6, 7, 8, 10}) EXPECT_EQ(featureValueTypeWithCode(code), Type::undefined) << code;
  EXPECT_EQ(coreCodeOf(Type::sequence), 4);
  EXPECT_EQ(featureValueTypeWithCode(9), Type::multiArray);
}

TEST(ValueBridge, HandingOverNeverTakesAHandleThatOthersHold) {
  const QNFFeatureValue kept(1);
  // Each handle handed over is destroyed once by its receiver. The first comes from a temporary,
  // the second from a value that is still in use, and the third from a temporary that merely
  // borrows the handle of `kept`. If either of the last two gave away that handle itself, the
  // final read would use a destroyed value.
  __QNFDestroyFeatureValue(_Bridge::handOver(QNFFeatureValue(2)));
  __QNFDestroyFeatureValue(_Bridge::handOver(kept));
  __QNFDestroyFeatureValue(_Bridge::handOver(_Bridge::borrowing<QNFFeatureValue>(_Bridge::rawValue(kept))));
  EXPECT_EQ(kept.intValue(), 1);
}

}  // namespace
}  // namespace quenfold
