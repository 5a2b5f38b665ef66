#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include <omp.h>
#include <unistd.h>

#include <Kembrik/Parallel.hpp>

#include "ProcessorLoad.hpp"
#include "ProcessorQuota.hpp"

namespace quenfold::kembrik {
namespace {

constinit thread_local std::size_t currentThreadIndex = 0;
/// Whether the calling thread runs the bodies of a loop of several indices on its own, because no other processor was
/// idle. Loops inside it then run serially too, as they would inside a team.
constinit thread_local bool runsLoopAlone = false;

/// Numbers the calling thread for the length of one loop, and says whether it runs a loop of several indices alone.
class Membership {
 public:
  explicit Membership(std::size_t index, bool alone = false)
      : outerIndex_(std::exchange(currentThreadIndex, index)),
        outerAlone_(std::exchange(runsLoopAlone, runsLoopAlone || alone)) {}
  Membership(const Membership&) = delete;
  Membership& operator=(const Membership&) = delete;
  ~Membership() {
    currentThreadIndex = outerIndex_;
    runsLoopAlone = outerAlone_;
  }

 private:
  std::size_t outerIndex_;
  bool outerAlone_;
};

/// How often the count of idle processors is taken anew. Loads change over seconds, a team that changes size costs
/// OpenMP new threads, and a sample can take a fraction of a millisecond, so it is taken seldom.
constexpr std::chrono::milliseconds sampleInterval{100};

/// The processors of the machine that no other process keeps busy, as last sampled, or at least `wanted` of them.
///
/// A sample is the machine's processors less the threads of other processes that are ready to run. The count is the
/// larger of the last two samples, so that a thread that wakes for a moment elsewhere does not resize the next team.
/// Any thread may ask; one takes the sample while the others use the previous count.
class IdleProcessors {
 public:
  std::size_t count(std::size_t wanted) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto takenAt = takenAt_.load(std::memory_order_relaxed);
    if ((takenAt == never || now - takenAt >= interval_) && !sampling_.test_and_set()) {
      const std::size_t sample = idleNow(wanted);
      count_.store(std::max(sample, previous_.exchange(sample)), std::memory_order_relaxed);
      takenAt_.store(now, std::memory_order_relaxed);
      sampling_.clear();
    }
    return count_.load(std::memory_order_relaxed);
  }

 private:
  static constexpr std::chrono::steady_clock::rep never = std::numeric_limits<std::chrono::steady_clock::rep>::min();

  [[nodiscard]] std::size_t idleNow(std::size_t wanted) const {
    const std::optional<std::size_t> runnable = runnableThreads();
    if (!runnable) return online_;
    // The caller is one of them. When even all the others leave enough idle, this process's own need not be counted.
    std::size_t elsewhere = *runnable > 1 ? *runnable - 1 : 0;
    if (elsewhere + wanted > online_) {
      const std::size_t own = ownRunnableThreads();
      elsewhere = *runnable > own ? *runnable - own : 0;
    }
    return elsewhere < online_ ? online_ - elsewhere : 0;
  }

  const std::size_t online_ = static_cast<std::size_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  const std::chrono::steady_clock::rep interval_ =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(sampleInterval).count();
  std::atomic<std::size_t> count_ = online_;
  std::atomic<std::size_t> previous_ = 0;  // so that the first sample stands alone
  std::atomic<std::chrono::steady_clock::rep> takenAt_ = never;
  std::atomic_flag sampling_;
};

/// While it lives, the teams that this thread starts have as many threads as they ask for: OpenMP's dynamic
/// adjustment, which a caller's environment may turn on, is off. Loops that size their scratch for the team that they
/// ask for, as XGBoost's do, would otherwise write past it.
class WholeTeams {
 public:
  WholeTeams() : previous_(omp_get_dynamic() != 0) {
    if (previous_) omp_set_dynamic(0);
  }
  WholeTeams(const WholeTeams&) = delete;
  WholeTeams& operator=(const WholeTeams&) = delete;
  ~WholeTeams() {
    if (previous_) omp_set_dynamic(1);
  }

 private:
  bool previous_;
};

}  // namespace

std::size_t threadCount() {
  if (runsLoopAlone || omp_in_parallel()) return 1;
  static const std::size_t usable = std::min(static_cast<std::size_t>(omp_get_num_procs()),
                                             processorQuota().value_or(std::numeric_limits<std::size_t>::max()));
  return std::min({usable, static_cast<std::size_t>(omp_get_max_threads()),
                   static_cast<std::size_t>(std::max(1, omp_get_thread_limit()))});
}

std::size_t freeThreadCount() {
  const std::size_t most = threadCount();
  if (most == 1) return 1;
  static IdleProcessors idle;
  return std::clamp<std::size_t>(idle.count(most), 1, most);
}

std::size_t threadIndex() { return currentThreadIndex; }

void parallelFor(std::size_t count, FunctionRef<void(std::size_t)> body) {
  const std::size_t threads = count > 1 ? freeThreadCount() : 1;
  if (threads == 1) {
    const Membership alone(0, count > 1);
    for (std::size_t index = 0; index < count; ++index) body(index);
    return;
  }

  std::atomic<std::size_t> next = 0;
  std::mutex failureMutex;
  std::size_t failedIndex = count;
  std::exception_ptr failure;
  const WholeTeams whole;
  // The team is whole even when there are fewer indices than threads: OpenMP ends and restarts threads whenever the
  // size of its teams changes.
#pragma omp parallel num_threads(static_cast<int>(threads))
  {
    const Membership member(static_cast<std::size_t>(omp_get_thread_num()));
    for (std::size_t index; (index = next++) < count;) {
      try {
        body(index);
      } catch (...) {
        next = count;
        const std::scoped_lock lock(failureMutex);
        if (index < failedIndex) {
          failedIndex = index;
          failure = std::current_exception();
        }
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void parallelBlocks(std::size_t count, std::size_t blockSize, FunctionRef<void(std::size_t, std::size_t)> body) {
  assert(blockSize > 0);
  parallelFor(blockCount(count, blockSize),
              [&](std::size_t block) { body(block * blockSize, std::min(count, (block + 1) * blockSize)); });
}

ThreadLimit::ThreadLimit(std::size_t threads) : previous_(omp_get_max_threads()), previousDynamic_(omp_get_dynamic()) {
  omp_set_num_threads(static_cast<int>(std::clamp<std::size_t>(threads, 1, threadCount())));
  omp_set_dynamic(0);
}

ThreadLimit::~ThreadLimit() {
  omp_set_dynamic(previousDynamic_);
  omp_set_num_threads(previous_);
}

}  // namespace quenfold::kembrik
