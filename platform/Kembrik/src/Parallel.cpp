#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>

#include <omp.h>

#include <Kembrik/Parallel.hpp>

#include "ProcessorQuota.hpp"

namespace quenfold::kembrik {
namespace {

constinit thread_local std::size_t currentThreadIndex = 0;

/// Numbers the calling thread for the length of one loop.
class Membership {
 public:
  explicit Membership(std::size_t index) : outer_(std::exchange(currentThreadIndex, index)) {}
  ~Membership() { currentThreadIndex = outer_; }

 private:
  std::size_t outer_;
};

}  // namespace

std::size_t threadCount() {
  if (omp_in_parallel()) return 1;
  static const std::size_t usable = std::min(static_cast<std::size_t>(omp_get_num_procs()),
                                             processorQuota().value_or(std::numeric_limits<std::size_t>::max()));
  return std::min(usable, static_cast<std::size_t>(omp_get_max_threads()));
}

std::size_t threadIndex() { return currentThreadIndex; }

void parallelFor(std::size_t count, FunctionRef<void(std::size_t)> body) {
  const std::size_t threads = count > 1 ? threadCount() : 1;
  if (threads == 1) {
    const Membership alone(0);
    for (std::size_t index = 0; index < count; ++index) body(index);
    return;
  }

  std::atomic<std::size_t> next = 0;
  std::mutex failureMutex;
  std::size_t failedIndex = count;
  std::exception_ptr failure;
  // The team is always whole: OpenMP ends and restarts threads whenever its size changes.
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

ThreadLimit::ThreadLimit(std::size_t threads) : previous_(omp_get_max_threads()) {
  omp_set_num_threads(static_cast<int>(std::clamp<std::size_t>(threads, 1, threadCount())));
}

ThreadLimit::~ThreadLimit() { omp_set_num_threads(previous_); }

}  // namespace quenfold::kembrik
