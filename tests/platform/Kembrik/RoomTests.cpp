/*
 * Runs work that fills 512 KiB of stack on a thread given 64 KiB, by way of withStackRoom, and
 * checks its result and the exception thrown from a second call. It happens in a child, whose
 * status of 0 stands for both checks.
 */
#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <Kembrik/Room.hpp>
#include <Kembrik/Thread.hpp>

#include "Support/Child.hpp"

namespace quenfold::kembrik {
namespace {

/// Fills half a megabyte of stack and returns a byte of it.
[[gnu::noinline]] int useLargeStack() {
  // Eight times the calling thread's 64 KiB, and half of the 1 MiB asked of withStackRoom.
  volatile char buffer[std::size_t{512} << 10];
  std::memset(const_cast<char*>(buffer), 1, sizeof(buffer));
  return buffer[sizeof(buffer) - 1];
}

TEST(StackRoom, RunsWorkThatNeedsMoreStackThanTheCallersThreadHasAndPassesOnWhatItThrows) {
  const auto status = test::statusOfChild([] {
    int result = 0;
    bool threw = false;
    Thread(
        [&] {
          withStackRoom(std::size_t{1} << 20, [&] { result = useLargeStack(); });
          try {
            withStackRoom(std::size_t{1} << 20, [] { throw std::runtime_error("from the work"); });
          } catch (const std::runtime_error& error) {
            threw = std::string(error.what()) == "from the work";
          }
        },
        std::size_t{64} << 10)
        .join();
    return result == 1 && threw ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace quenfold::kembrik
