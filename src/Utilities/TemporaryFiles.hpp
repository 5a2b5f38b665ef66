#pragma once

#include <mutex>

namespace quenfold {

/// The files under `tmpPath` have fixed names. Whoever writes one holds this lock until it has been compiled and
/// loaded, or two threads could load each other's models. The folder and the lock are the calling process's own; a
/// forked child has its own of both.
[[nodiscard]] std::unique_lock<std::mutex> lockTemporaryFiles();

}  // namespace quenfold
