#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include <Kembrik/Thread.hpp>

namespace quenfold {

/// Runs blocks on threads of its own, in the order in which they were added.
///
///     KBOperationQueue queue;
///     queue.setMaxConcurrentOperationCount(1);  // one block at a time: a serial queue
///     queue.addOperationWithBlock([&] { work(); });
///     queue.waitUntilAllOperationsAreFinished();
///
/// Its threads start with the first blocks and end with the queue, which first waits for every block it was given; they
/// are the library's workers (`kembrik::enlistAsWorker`), so blocks are to do the library's work.
/// A block that throws ends early; the first such exception is rethrown by the next wait. Any thread may add blocks and
/// wait, but a block must not wait for its own queue. Where the system can start no thread for a queue (its address
/// space may be full), the queue runs on the threads it has, and one that has none runs its blocks on the thread that
/// waits for them.
class KBOperationQueue {
 public:
  /// A queue that runs up to `defaultMaxConcurrentOperationCount` blocks at once.
  KBOperationQueue() = default;
  KBOperationQueue(const KBOperationQueue&) = delete;
  KBOperationQueue& operator=(const KBOperationQueue&) = delete;
  /// Waits for every block, and ends the threads. An exception that nobody waited for is dropped.
  ~KBOperationQueue();

  /// The limit of a new queue: as many as the process may run at once (`kembrik::threadCount`), at least one.
  [[nodiscard]] static std::int64_t defaultMaxConcurrentOperationCount();

  /// How many blocks may run at once.
  [[nodiscard]] std::int64_t maxConcurrentOperationCount() const;
  /// Sets that limit; a count below one counts as one. Threads that already run are kept.
  void setMaxConcurrentOperationCount(std::int64_t count);

  /// Adds a block, to start once every block that was added before it has started and a place is free.
  void addOperationWithBlock(std::function<void()> block);

  /// Waits until every block that was added has finished, then rethrows the first exception that one of them threw
  /// since the last wait.
  void waitUntilAllOperationsAreFinished();

 private:
  void serve();
  /// Runs the first waiting block, with `lock` released meanwhile, and keeps the first failure.
  void runNext(std::unique_lock<std::mutex>& lock);
  void runWithoutThreads(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> waiting_;
  std::vector<kembrik::Thread> threads_;
  std::int64_t limit_ = defaultMaxConcurrentOperationCount();
  std::int64_t running_ = 0;
  std::int64_t idleThreads_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace quenfold
