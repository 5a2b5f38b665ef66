#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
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

TEST(MatrixProduct, LetsAnotherThreadEndTheProcessWithItsStatusWhileProductsRun) {
  // The product library's exit handlers release the code that it writes for its products, which threads still at work
  // would then run into.
  for (int child = 0; child < 4; ++child) {
    const auto status = test::statusOfChild([] {
      std::atomic<int> started = 0;
      for (int thread = 0; thread < 3; ++thread) {
        std::thread([&started] {
          std::vector<float> left(300 * 300, 1), right(300 * 300, 1), product(300 * 300);
          for (bool first = true;; first = false) {
            multiply(first ? 'N' : 'T', 300, 300, 300, left.data(), right.data(), 0, product.data());
            if (first) ++started;
          }
        }).detach();
      }
      while (started < 3) std::this_thread::yield();
      std::exit(7);
      return 0;
    });
    EXPECT_EQ(status, 7) << "child " << child;
  }
}

}  // namespace
}  // namespace quenfold::ulmoq
