#pragma once

#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace quenfold::test {

/// Whether a test may limit the process's address space: the address sanitizer reserves terabytes of it and ends the
/// process where memory runs out, so under it such a test is skipped.
#ifdef __SANITIZE_ADDRESS__
inline constexpr bool canLimitAddressSpace = false;
#else
inline constexpr bool canLimitAddressSpace = true;
#endif

/// The bytes of address space that the process has mapped.
inline rlim_t addressSpaceInUse() {
  rlim_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

/// While it lives, the process can map no more than `room` bytes beyond what it has mapped when it is made, as under a
/// limit on address space. Threads that are started meanwhile may fail for want of a stack, so what runs under it is to
/// run on the thread that made it.
class ShortOfMemory {
 public:
  explicit ShortOfMemory(rlim_t room) {
    getrlimit(RLIMIT_AS, &previous_);
    const rlimit small{addressSpaceInUse() + room, previous_.rlim_max};
    setrlimit(RLIMIT_AS, &small);
  }
  ShortOfMemory(const ShortOfMemory&) = delete;
  ShortOfMemory& operator=(const ShortOfMemory&) = delete;
  ~ShortOfMemory() { setrlimit(RLIMIT_AS, &previous_); }

 private:
  rlimit previous_{};
};

}  // namespace quenfold::test
