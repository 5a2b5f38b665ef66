/*
 * Checks the operation queue, the threads it runs on, the semaphore and the progress counter.
 * Blocks report through atomics or variables captured by reference, and the tests read these after
 * a wait, a join or the end of the queue. Where timing matters, semaphores or joins fix the order
 * of events.
 */
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <Kembrik/OperationQueue.hpp>
#include <Kembrik/Synchronization.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold {
namespace {

TEST(OperationQueue, RunsTheBlocksOfASerialQueueOneAtATimeInOrder) {
  std::vector<int> order;
  std::atomic<int> running = 0, mostRunning = 0;
  KBOperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  for (int block = 0; block < 50; ++block) {
    queue.addOperationWithBlock([&, block] {
      mostRunning = std::max(mostRunning.load(), ++running);
      // The vector has no lock. It relies on the limit of one block at a time and is read after
      // the wait.
      order.push_back(block);
      --running;
    });
  }
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(mostRunning, 1);
  for (int block = 0; block < 50; ++block) ASSERT_EQ(order.at(block), block);
}

TEST(OperationQueue, RunsUpToItsLimitAtOnce) {
  for (const int limit : {2, 3}) {
    KBOperationQueue queue;
    queue.setMaxConcurrentOperationCount(limit);
    std::atomic<int> running = 0, mostRunning = 0;
    KBSemaphore release(0);
    // Two blocks more than the limit are queued, so a queue that ran too many at once would push
    // the maximum above it.
    for (int block = 0; block < limit + 2; ++block) {
      queue.addOperationWithBlock([&] {
        const int now = ++running;
        // Raises the maximum in one atomic step, as several blocks may do so at once. A failed
        // exchange loads the current value into seen, so the loop needs no body.
        for (int seen = mostRunning; seen < now && !mostRunning.compare_exchange_weak(seen, now);) {
        }
        release.wait();
        --running;
      });
    }
    // Gives the blocks a generous while to be running together, without depending on it.
    for (int poll = 0; poll < 10'000 && running < limit; ++poll)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One signal for each block, also if the limit was not reached in time. Then the test fails on
    // the count below and does not hang.
    for (int block = 0; block < limit + 2; ++block) release.signal();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(mostRunning, limit) << limit;
  }
}

TEST(OperationQueue, RethrowsTheFirstFailureOnceAndKeepsRunning) {
  KBOperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  std::atomic<int> finished = 0;
  queue.addOperationWithBlock([] { throw std::runtime_error("first"); });
  queue.addOperationWithBlock([] { throw std::runtime_error("second"); });
  queue.addOperationWithBlock([&] { ++finished; });
  EXPECT_EQ(test::messageOf([&] {
              queue.waitUntilAllOperationsAreFinished();
              return 0;
            }),
            "first");
  EXPECT_EQ(finished, 1);
  // The failure was handed over by the first wait, so this one must not throw. The second failure
  // is dropped.
  queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueue, WaitsForItsBlocksWhenItGoes) {
  std::atomic<int> finished = 0;
  {
    KBOperationQueue queue;
    for (int block = 0; block < 8; ++block) {
      queue.addOperationWithBlock([&] {
        std::this_thread::yield();
        ++finished;
      });
    }
  }
  // Nothing waited explicitly: the queue's destructor has to let all eight blocks finish before
  // the counter is read.
  EXPECT_EQ(finished, 8);
}

/// The size of the calling thread's stack.
std::size_t stackOfThisThread() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  // A result of 0 stands for failure and fails the lower bounds that the callers check.
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

TEST(OperationQueue, RunsItsBlocksOnThreadsOfASmallStack) {
  // The system's default is commonly 8 MB, all of it reserved against a limit on the address space.
  std::atomic<std::size_t> stack = 0;
  {
    KBOperationQueue queue;
    queue.addOperationWithBlock([&] { stack = stackOfThisThread(); });
    queue.waitUntilAllOperationsAreFinished();
  }
  EXPECT_GE(stack, kembrik::Thread::defaultStackBytes);
  // Leaves 1 MiB above the default, for a stack somewhat larger than the one asked for.
  EXPECT_LT(stack, kembrik::Thread::defaultStackBytes + (std::size_t{1} << 20));

  // The system may give a thread a stack that another left, if it is large enough and not too large.
  std::size_t asked = 0;
  kembrik::Thread small([&] { asked = stackOfThisThread(); }, std::size_t{1} << 20);
  small.join();
  EXPECT_GE(asked, std::size_t{1} << 20);
  EXPECT_LE(asked, kembrik::Thread::defaultStackBytes);
}

TEST(Semaphore, HandsOverFromAnotherThreadWhicheverComesFirst) {
  for (const bool signalsFirst : {true, false}) {
    KBSemaphore semaphore(0);
    int value = 0;
    std::thread other([&] {
      value = 42;
      semaphore.signal();
    });
    // In the first round the signal comes before the wait and must be remembered. In the second
    // the thread is joined after the value is read, so the semaphore alone has to make the write
    // to the plain int visible.
    if (signalsFirst) other.join();
    semaphore.wait();
    EXPECT_EQ(value, 42);
    if (!signalsFirst) other.join();
  }
}

TEST(Progress, CountsAndGivesTheDoneShare) {
  KBProgress progress(4);
  EXPECT_EQ(progress.fractionCompleted(), 0);
  progress.setCompletedUnitCount(3);
  EXPECT_EQ(progress.completedUnitCount(), 3);
  EXPECT_EQ(progress.fractionCompleted(), 0.75);
  // A total of zero gives 0 and not the NaN of 0 / 0.
  EXPECT_EQ(KBProgress(0).fractionCompleted(), 0);
}

}  // namespace
}  // namespace quenfold
