#pragma once

#include <cstddef>

#include <Kembrik/FunctionRef.hpp>

/// The project's one thread pool, which is OpenMP's.
///
/// A loop inside another parallel loop runs serially. If bodies throw, the loop stops early and its caller gets the
/// exception of the lowest index, so the error does not depend on the number of threads.
namespace quenfold::kembrik {

/// How many threads a parallel loop started here would use: the least of OpenMP's setting, the process's CPU affinity
/// and its control group's quota; one inside a parallel loop.
[[nodiscard]] std::size_t threadCount();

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
/// threads, and never more than `threadCount`.
class ThreadLimit {
 public:
  /// Sets the limit.
  explicit ThreadLimit(std::size_t threads = threadCount());
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;
  ~ThreadLimit();

 private:
  int previous_;
};

}  // namespace quenfold::kembrik
