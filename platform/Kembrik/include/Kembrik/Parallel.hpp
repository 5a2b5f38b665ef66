#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

#include <Kembrik/FunctionRef.hpp>

/// The project's one thread pool, which is OpenMP's.
///
/// A loop runs on its caller's share of the processors that the process may use (its CPU set and its control group's
/// quota) and that nothing but the library's own work keeps busy, so that a busy machine does not keep it waiting for
/// a thread that the system has set aside. Other processes and the caller's other threads are load alike; callers that
/// are at work for the library at once share the idle processors evenly. A loop inside another parallel loop runs
/// serially. A thread that forks outside a team lets its OpenMP workers go first, so that the child's teams, its
/// caller's own included, start their own, and its own next team starts them anew; the thread of a child that was
/// forked inside a team (or from such a child) runs its loops serially, since OpenMP's workers stayed in the parent.
/// Threads that a child starts have teams of their own. Teams never have more threads than the limits on the address
/// space, on the user's processes and on the control group's tasks leave room for, since OpenMP ends the process when
/// it cannot start one; callers that start teams at once share that room, down to their own threads alone. If bodies
/// throw, the loop stops early and its caller gets the exception of the lowest index, so the error does not depend on
/// the number of threads.
namespace quenfold::kembrik {

/// The most threads that a parallel loop started here may use, for sizing scratch space: the least of OpenMP's
/// settings (the environment's, or what the calling thread's caller set, whenever it set it), the processors that the
/// calling thread's teams run on (its CPU affinity, or OpenMP's places where OpenMP binds its threads), its control
/// group's quota, and the threads that the limits on the address space and on tasks leave room for. One inside a
/// parallel loop, and in the thread of a forked child that was forked inside a team. While the caller is at work for
/// the library (`AtWork`) it may shrink but does not grow; it follows a set that grows when the caller next goes to
/// work.
[[nodiscard]] std::size_t threadCount();

/// How many threads a parallel loop started now uses: the caller's share of the idle processors, at most
/// `threadCount` and at least one. The load is judged over the last tenth of a second or so and read anew every few
/// hundredths, not at each call; the first call of the process waits until the first reading, taken when a thread first
/// went to work for the library, is a hundredth of a second old.
[[nodiscard]] std::size_t freeThreadCount();

/// Which of those threads the caller is, from 0, for indexing scratch space that was sized by `threadCount` just
/// before the innermost running loop.
[[nodiscard]] std::size_t threadIndex();

/// Calls `body(index)` for each index below `count`. Indices are handed out one at a time, in rising order.
void parallelFor(std::size_t count, FunctionRef<void(std::size_t)> body);

/// Calls `body(begin, end)` for consecutive blocks of `blockSize` indices (the last may be shorter) that cover those
/// below `count`. The blocks do not depend on the number of threads: `begin / blockSize` numbers them, and sums that
/// are kept by block and added in order are reproducible. A single block runs on the caller's thread.
void parallelBlocks(std::size_t count, std::size_t blockSize, FunctionRef<void(std::size_t, std::size_t)> body);

/// The number of blocks that `parallelBlocks` makes.
[[nodiscard]] constexpr std::size_t blockCount(std::size_t count, std::size_t blockSize) {
  return (count + blockSize - 1) / blockSize;
}

/// While it lives, whatever this thread starts through OpenMP, third-party libraries included, uses at most `threads`
/// threads, and never more than `threadCount`; and each team has as many threads as it asks for, whatever the
/// environment says of OpenMP's dynamic adjustment, since libraries that size their scratch for the team they ask for
/// write past it when the team comes out smaller.
class ThreadLimit {
 public:
  /// Sets the limit.
  explicit ThreadLimit(std::size_t threads = threadCount());
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;
  ~ThreadLimit();

  /// Sets the limit anew to `freeThreadCount`, at most `most` and the `threadCount` from before the limit, and returns
  /// it; for work of many steps, such as rounds of boosting, that is to follow the load as it changes. Call it between
  /// the steps, not while a team runs. At its first call and whenever the limit changes, it starts a team of that size,
  /// so that OpenMP's workers, which the library's teams then reuse, count as the library's own and not as load.
  std::size_t follow(std::size_t most);

  /// The limit.
  [[nodiscard]] std::size_t threads() const { return threads_; }

 private:
  void apply(std::size_t threads);

  int previous_;
  int previousDynamic_;
  std::size_t bound_;
  std::size_t threads_ = 0;
  bool followed_ = false;
};

/// Marks the calling thread, which the library started for its own work, as one of the library's workers for the rest
/// of its life: its processor time is not load, and it is not one of the callers among which the idle processors are
/// shared. The workers of OpenMP's teams and of operation queues are marked so already.
void enlistAsWorker();

namespace own {
struct Thread;
}

/// Bounds how many threads of a group that works for the library, such as the threads of a few serial queues, work at
/// once: no more than the share of the idle processors that `freeThreadCount` would give the thread that made it, as
/// the load changes. That thread is at work for the library while it lives, and is the one caller that the group
/// counts as; the threads that take turns are to be the library's workers (`enlistAsWorker`). A thread takes a turn
/// before its work and gives it back after; one thread of the group may always work.
class Turns {
 public:
  /// At most `most` at once. It is to be destroyed on the thread that made it.
  explicit Turns(std::size_t most);
  Turns(const Turns&) = delete;
  Turns& operator=(const Turns&) = delete;
  ~Turns();

  /// A turn of a group's, held while it lives.
  class Turn {
   public:
    /// Waits until fewer turns of `turns` are taken than the free threads, then takes one.
    explicit Turn(Turns& turns) : turns_(turns) { turns_.take(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    /// Gives the turn back.
    ~Turn() { turns_.give(); }

   private:
    Turns& turns_;
  };

 private:
  void take();
  void give();

  std::size_t most_;
  const own::Thread* caller_;
  std::size_t taken_ = 0;
  std::mutex mutex_;
  std::condition_variable given_;
};

/// While it lives, the calling thread is at work for the library: its processor time is not load, and it is one of
/// the callers among which the idle processors are shared. It nests, and costs a few atomic operations.
class AtWork {
 public:
  AtWork();
  AtWork(const AtWork&) = delete;
  AtWork& operator=(const AtWork&) = delete;
  ~AtWork();
};

}  // namespace quenfold::kembrik
