#pragma once

#include <csignal>

#include <sys/resource.h>

namespace quenfold::test {

/// While it lives, no file of the process can grow beyond `room` bytes, a thousand unless said, as on a full disk.
class FullDisk {
 public:
  explicit FullDisk(rlim_t room = 1000) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit small{room, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  void (*handler_)(int);
  rlimit previous_{};
};

}  // namespace quenfold::test
