/*
 * Runs blocks on threads that are started on demand, up to a limit, and kept until the queue is
 * destroyed. One mutex guards the state, and one condition variable serves both the idle threads
 * and the callers that wait for the queue to drain. Where no thread could be started, the waiting
 * caller runs the blocks itself.
 */
#include <algorithm>
#include <system_error>
#include <utility>

#include <Kembrik/OperationQueue.hpp>
#include <Kembrik/Parallel.hpp>

namespace quenfold {

KBOperationQueue::~KBOperationQueue() {
  {
    std::unique_lock lock(mutex_);
    runWithoutThreads(lock);
    changed_.wait(lock, [&] { return waiting_.empty() && running_ == 0; });
    // Set only once the queue is drained, since `serve` returns on it even with blocks waiting.
    stopping_ = true;
  }
  changed_.notify_all();
  for (kembrik::Thread& thread : threads_) thread.join();
}

std::int64_t KBOperationQueue::defaultMaxConcurrentOperationCount() {
  return std::max<std::int64_t>(1, static_cast<std::int64_t>(kembrik::threadCount()));
}

std::int64_t KBOperationQueue::maxConcurrentOperationCount() const {
  const std::scoped_lock lock(mutex_);
  return limit_;
}

void KBOperationQueue::setMaxConcurrentOperationCount(std::int64_t count) {
  {
    const std::scoped_lock lock(mutex_);
    limit_ = std::max<std::int64_t>(1, count);
  }
  changed_.notify_all();
}

void KBOperationQueue::addOperationWithBlock(std::function<void()> block) {
  {
    const std::scoped_lock lock(mutex_);
    waiting_.push_back(std::move(block));
    // A new thread only when every thread is busy and the limit allows one more. Where the system has no thread to
    // give (the address space may be full), the threads that run already take the block, or else the first wait.
    if (idleThreads_ == 0 && std::cmp_less(threads_.size(), limit_)) {
      try {
        threads_.emplace_back([this] { serve(); });
      } catch (const std::system_error&) {
      }
    }
  }
  changed_.notify_all();
}

void KBOperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(mutex_);
  runWithoutThreads(lock);
  changed_.wait(lock, [&] { return waiting_.empty() && running_ == 0; });
  // The exchange clears the failure, so it is thrown to one wait and the next starts anew.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void KBOperationQueue::runNext(std::unique_lock<std::mutex>& lock) {
  std::function<void()> block = std::move(waiting_.front());
  waiting_.pop_front();
  ++running_;
  lock.unlock();
  std::exception_ptr failure;
  try {
    block();
  } catch (...) {
    failure = std::current_exception();
  }
  // Destroys what the block captured without holding the lock, and before `running_` falls, so
  // that a finished wait finds it gone.
  block = nullptr;
  lock.lock();
  --running_;
  if (failure && !failure_) failure_ = failure;
}

void KBOperationQueue::runWithoutThreads(std::unique_lock<std::mutex>& lock) {
  while (threads_.empty() && !waiting_.empty()) runNext(lock);
}

void KBOperationQueue::serve() {
  kembrik::enlistAsWorker();
  std::unique_lock lock(mutex_);
  while (true) {
    ++idleThreads_;
    // After the limit falls from 4 to 2 with four blocks running, no other starts until `running_`
    // is down to 1.
    changed_.wait(lock, [&] { return stopping_ || (!waiting_.empty() && running_ < limit_); });
    --idleThreads_;
    if (stopping_) return;
    runNext(lock);
    changed_.notify_all();
  }
}

}  // namespace quenfold
