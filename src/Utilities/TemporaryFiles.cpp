#include "Utilities/TemporaryFiles.hpp"

#include <atomic>

#include <unistd.h>

namespace quenfold {
namespace {

/// The lock of one process, never destroyed. A forked child makes its own, since a thread of its parent's may have held
/// the parent's as the process forked.
struct ProcessLock {
  std::mutex mutex;
  pid_t owner = getpid();
};

constinit std::atomic<ProcessLock*> currentLock = nullptr;

}  // namespace

std::unique_lock<std::mutex> lockTemporaryFiles() {
  const pid_t process = getpid();
  ProcessLock* lock = currentLock.load(std::memory_order_acquire);
  while (lock == nullptr || lock->owner != process) {
    auto* made = new ProcessLock;
    if (currentLock.compare_exchange_strong(lock, made, std::memory_order_acq_rel)) {
      lock = made;
      break;
    }
    delete made;
  }
  return std::unique_lock(lock->mutex);
}

}  // namespace quenfold
