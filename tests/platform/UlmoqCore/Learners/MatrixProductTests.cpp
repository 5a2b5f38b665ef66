#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "Learners/MatrixProduct.hpp"
#include "Support/Child.hpp"
#include "Support/ShortOfMemory.hpp"

namespace quenfold::ulmoq {
namespace {

TEST(MatrixProduct, SaysThatMemoryRanOutWhereTheAddressSpaceLeavesItNoRoom) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // The product library would crash where it cannot map its buffers; the child's status tells.
  const auto status = test::statusOfChild([] {
    std::vector<float> left(1000 * 500, 1), right(500 * 16, 1), product(1000 * 16);
    const test::ShortOfMemory shortage(std::size_t{2} << 20);
    try {
      multiply('N', 1000, 16, 500, left.data(), right.data(), 0, product.data());
    } catch (const std::bad_alloc&) {
      return 0;
    }
    return 1;
  });
  EXPECT_EQ(status, 0);

  std::vector<float> left{1, 2, 3, 4}, right{1, 0, 0, 1}, product(4);
  multiply('N', 2, 2, 2, left.data(), right.data(), 0, product.data());
  EXPECT_EQ(product, left);
}

}  // namespace
}  // namespace quenfold::ulmoq
