/*
 * Checks how a multi-array converts numbers to its element type, refuses bad shapes, places and
 * numbers, and gives borrowed memory back through its release callback.
 */
#include <cmath>

#include <gtest/gtest.h>

#include <Inferra/VxMultiArray.hpp>
#include <Kembrik/Error.hpp>

namespace quenfold {
namespace {

using enum VxMultiArrayDataType;
using Index = VxMultiArray::Index;

TEST(MultiArray, StoresNumbersInItsOwnType) {
  for (auto [type, stored] : {std::pair{double_, 2.7}, {float32, 2.7f}, {int32, 2}}) {
    VxMultiArray array({2, 3}, type);
    // Row 1, column 0 of a 2 by 3 array is flat position 1 * 3 + 0 = 3. An int32 array drops the
    // fraction.
    array.setObject(2.7, {1, 0});
    EXPECT_EQ(array[3], stored);
    EXPECT_EQ(array[2], 0);
  }
}

TEST(MultiArray, RefusesImpossibleShapesPlacesAndNumbers) {
  // 2^32 * 2^32 is 2^64, which no 64-bit count can hold, so multiplying the sides must not wrap
  // around unnoticed.
  for (const Index& shape : {Index{-1}, {std::int64_t{1} << 32, std::int64_t{1} << 32}})
    EXPECT_THROW(VxMultiArray(shape, double_), KBError);
  VxMultiArray array({2, 3}, int32);
  for (const Index& index : {Index{2, 0}, {0, -1}, {1}}) EXPECT_THROW(array.setObject(1, index), KBError);
  EXPECT_THROW(array.setObject(1, 6), KBError);
  for (double number : {3e9, std::nan("")}) EXPECT_THROW(array.setObject(number, 0), KBError);
}

TEST(MultiArray, GivesBorrowedMemoryBackOnce) {
  double elements[] = {1, 2};
  int releases = 0;
  const auto release = [&](void*) { ++releases; };
  {
    // Starts at the last element and steps backwards, so it reads 2, 1.
    const VxMultiArray reversed(elements + 1, {2}, double_, {-1}, release);
    EXPECT_EQ(VxMultiArray(reversed).description(), "Double 2 array [2, 1]");
    EXPECT_EQ(releases, 0);
  }
  // Two strides do not fit one dimension. The failed constructor still releases the memory, which
  // makes the second release.
  EXPECT_THROW(VxMultiArray(elements, {2}, double_, {1, 1}, release), KBError);
  EXPECT_EQ(releases, 2);
}

}  // namespace
}  // namespace quenfold
