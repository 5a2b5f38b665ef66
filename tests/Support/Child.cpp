#include "Support/Child.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Whether this process is a child that `startChild` forked.
bool isForkedChild = false;

}  // namespace

/// The leak checker's question at exit. A forked child holds what its parent's other threads had, which no thread of
/// its own refers to, so it is not checked.
extern "C" int __lsan_is_turned_off() { return isForkedChild ? 1 : 0; }

namespace quenfold::test {

pid_t startChild(const std::function<int()>& body) {
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child != 0) return child;
  isForkedChild = true;
  int status = 101;
  try {
    status = body();
  } catch (...) {
  }
  std::exit(status);
}

std::optional<int> statusOfChild(pid_t child, double patience) {
  if (child < 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<int> statusOfChild(const std::function<int()>& body, double patience) {
  return statusOfChild(startChild(body), patience);
}

}  // namespace quenfold::test
