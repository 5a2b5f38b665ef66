/*
 * Tests whether a block of address space can still be had, and runs work with a given amount of
 * stack, on the calling thread or on a new one.
 */
#include <exception>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <Kembrik/Room.hpp>
#include <Kembrik/Thread.hpp>

namespace quenfold::kembrik {
namespace {

/// The bytes of this thread's stack below the caller's frame, or none where the system does not say.
std::size_t stackLeft() {
  pthread_attr_t attributes;
  if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) return 0;
  void* lowest = nullptr;
  std::size_t size = 0;
  const int code = ::pthread_attr_getstack(&attributes, &lowest, &size);
  ::pthread_attr_destroy(&attributes);
  const char here = 0;
  if (code != 0 || &here < static_cast<const char*>(lowest)) return 0;
  return static_cast<std::size_t>(&here - static_cast<const char*>(lowest));
}

}  // namespace

bool hasRoomFor(std::size_t bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  // The mapping counts against the limit on address space although no page of it is touched, so
  // its success shows that the room exists at this moment only.
  void* probe = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return false;
  ::munmap(probe, bytes);
  return true;
}

void withStackRoom(std::size_t bytes, FunctionRef<void()> work) {
  if (stackLeft() >= bytes) return work();
  std::exception_ptr failure;
  Thread(
      [&] {
        try {
          work();
        } catch (...) {
          // Kept here and rethrown after the join, so that the caller sees the same exception as
          // when the work runs in place.
          failure = std::current_exception();
        }
      },
      bytes)
      .join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace quenfold::kembrik
