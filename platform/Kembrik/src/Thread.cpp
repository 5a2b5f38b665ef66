#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <pthread.h>

#include <Kembrik/Thread.hpp>

#include "OwnThreads.hpp"
#include "ThreadRoom.hpp"

namespace quenfold::kembrik {
namespace {

static_assert(sizeof(pthread_t) <= sizeof(unsigned long));

/// What a new thread runs, and whether it was granted room for itself.
struct Start {
  std::function<void()> body;
  bool granted;
};

void* run(void* data) {
  const std::unique_ptr<Start> start(static_cast<Start*>(data));
  // Its record as a worker is its first allocation, which takes the allocator's arena; from then on the thread counts
  // among the workers, and the room that it was granted is given back.
  own::joinAsWorker();
  if (start->granted) threadsStarted(1);
  try {
    start->body();
  } catch (...) {
    std::terminate();
  }
  return nullptr;
}

}  // namespace

Thread::Thread(std::function<void()> body, std::size_t stackBytes) {
  pthread_attr_t attributes;
  if (const int code = ::pthread_attr_init(&attributes); code != 0)
    throw std::system_error(code, std::generic_category());
  // A size below the system's least, or not one it takes, leaves the default.
  static_cast<void>(::pthread_attr_setstacksize(&attributes, stackBytes));
  auto owned = std::make_unique<Start>(Start{std::move(body), false});
  // The thread counts against the room that limits on the address space and on tasks leave, as a team's threads do.
  const std::optional<std::size_t> granted = grantThreads(1);
  if (granted == 0) {
    ::pthread_attr_destroy(&attributes);
    throw std::system_error(EAGAIN, std::generic_category(), "No room is left for a thread");
  }
  owned->granted = granted.has_value();
  pthread_t thread{};
  const int code = ::pthread_create(&thread, &attributes, run, owned.get());
  ::pthread_attr_destroy(&attributes);
  if (code != 0) {
    threadsStarted(granted.value_or(0));
    throw std::system_error(code, std::generic_category(), "A thread could not be started");
  }
  static_cast<void>(owned.release());  // the thread owns it now
  handle_ = static_cast<unsigned long>(thread);
  started_ = true;
}

Thread::Thread(Thread&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), started_(std::exchange(other.started_, false)) {}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    if (started_) join();
    handle_ = std::exchange(other.handle_, 0);
    started_ = std::exchange(other.started_, false);
  }
  return *this;
}

Thread::~Thread() {
  if (started_) join();
}

void Thread::join() {
  if (!started_) return;
  ::pthread_join(static_cast<pthread_t>(handle_), nullptr);
  started_ = false;
}

void Thread::detach() {
  if (!started_) return;
  ::pthread_detach(static_cast<pthread_t>(handle_));
  started_ = false;
}

}  // namespace quenfold::kembrik
