#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include <pthread.h>

#include <Kembrik/Thread.hpp>

namespace quenfold::kembrik {
namespace {

static_assert(sizeof(pthread_t) <= sizeof(unsigned long));

void* run(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  try {
    (*owned)();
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
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  pthread_t thread{};
  const int code = ::pthread_create(&thread, &attributes, run, owned.get());
  ::pthread_attr_destroy(&attributes);
  if (code != 0) throw std::system_error(code, std::generic_category(), "A thread could not be started");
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
