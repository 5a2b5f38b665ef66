#include <Kembrik/Synchronization.hpp>

namespace quenfold {

void KBSemaphore::signal() {
  // Notified under the lock, so that a waiter that returns may destroy the semaphore at once.
  const std::scoped_lock lock(mutex_);
  ++count_;
  positive_.notify_one();
}

void KBSemaphore::wait() {
  std::unique_lock lock(mutex_);
  positive_.wait(lock, [&] { return count_ > 0; });
  --count_;
}

std::int64_t KBProgress::totalUnitCount() const {
  const std::scoped_lock lock(mutex_);
  return totalUnitCount_;
}

std::int64_t KBProgress::completedUnitCount() const {
  const std::scoped_lock lock(mutex_);
  return completedUnitCount_;
}

void KBProgress::setCompletedUnitCount(std::int64_t count) {
  const std::scoped_lock lock(mutex_);
  completedUnitCount_ = count;
}

double KBProgress::fractionCompleted() const {
  const std::scoped_lock lock(mutex_);
  return totalUnitCount_ == 0 ? 0 : static_cast<double>(completedUnitCount_) / static_cast<double>(totalUnitCount_);
}

}  // namespace quenfold
