#pragma once

#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace quenfold::test {

/// While it lives, the process can map no more than `room` bytes beyond what it has mapped when it is made, as under a
/// limit on address space. Threads that are started meanwhile may fail for want of a stack, so what runs under it is to
/// run on the thread that made it.
class ShortOfMemory {
 public:
  explicit ShortOfMemory(rlim_t room) {
    getrlimit(RLIMIT_AS, &previous_);
    rlim_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlimit small{pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room, previous_.rlim_max};
    setrlimit(RLIMIT_AS, &small);
  }
  ShortOfMemory(const ShortOfMemory&) = delete;
  ShortOfMemory& operator=(const ShortOfMemory&) = delete;
  ~ShortOfMemory() { setrlimit(RLIMIT_AS, &previous_); }

 private:
  rlimit previous_{};
};

}  // namespace quenfold::test
