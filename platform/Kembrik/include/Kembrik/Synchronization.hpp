#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

/// @file
/// The platform's locks, counting semaphores and progress counters. Each can be shared by any number of threads.

namespace quenfold {

/// Mutual exclusion. Only the thread that took it may give it back, and no thread may take it twice.
class KBLock {
 public:
  /// Waits until no other thread holds the lock, then holds it.
  void lock() { mutex_.lock(); }
  /// Gives the lock back.
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

/// A count that `wait` takes one from, waiting while it is zero, and `signal` adds one to. A thread whose `wait` has
/// returned may destroy the semaphore, even while the thread that signalled it is still returning from `signal`.
class KBSemaphore {
 public:
  /// Starts at `count`, which may be zero.
  explicit KBSemaphore(std::int64_t count = 0) : count_(count) {}

  /// Adds one, and wakes a thread that waits, if there is one.
  void signal();
  /// Waits until the count is above zero, then takes one from it.
  void wait();

 private:
  std::mutex mutex_;
  std::condition_variable positive_;
  std::int64_t count_;
};

/// How far a job of `totalUnitCount` units has come. It only counts: nothing checks that the count stays in bounds.
class KBProgress {
 public:
  /// No unit is done yet.
  explicit KBProgress(std::int64_t totalUnitCount) : totalUnitCount_(totalUnitCount) {}

  /// How many units the job has.
  [[nodiscard]] std::int64_t totalUnitCount() const;
  /// How many are done.
  [[nodiscard]] std::int64_t completedUnitCount() const;
  /// Sets how many are done.
  void setCompletedUnitCount(std::int64_t count);
  /// The done share of the total; 0 while the total is 0.
  [[nodiscard]] double fractionCompleted() const;

 private:
  mutable std::mutex mutex_;
  std::int64_t totalUnitCount_;
  std::int64_t completedUnitCount_ = 0;
};

}  // namespace quenfold
