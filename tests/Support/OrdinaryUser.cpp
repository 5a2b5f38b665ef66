/*
 * Runs an action in a forked child that has given up root, and brings its standard output back
 * through a pipe. The parent reads to the end of the pipe before it waits for the child, so a long
 * output cannot block the child on a full pipe.
 */
#include "Support/OrdinaryUser.hpp"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "Support/Child.hpp"

namespace quenfold::test {
namespace {

constexpr uid_t nobody = 65534;

/// The exit status of a child that could not become the ordinary user.
constexpr int notSwitched = 102;

bool becomeOrdinaryUser() {
  if (geteuid() != 0) return true;
  // The groups go first, since after setuid the process no longer has the right to change them.
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0 && geteuid() == nobody;
}

}  // namespace

void openToEveryone(const std::string& path) {
  namespace fs = std::filesystem;
  fs::permissions(path, fs::perms(0755));
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
    fs::permissions(entry.path(), fs::perms(entry.is_directory() ? 0755 : 0644));
}

std::string outputAsOrdinaryUser(const std::function<void()>& action) {
  int ends[2];
  if (pipe(ends) != 0) {
    ADD_FAILURE() << "No pipe for the child's output.";
    return "";
  }
  const pid_t child = startChild([&] {
    close(ends[0]);
    if (!becomeOrdinaryUser()) return notSwitched;
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    try {
      action();
    } catch (const std::exception& error) {
      std::cout << "Threw: " << error.what() << '\n';
    }
    // std::cout may hand its text to stdout's buffer, so it is flushed first and stdout second.
    std::cout.flush();
    std::fflush(stdout);
    return 0;
  });
  // While the parent held this end open, its read would never see the end of the output.
  close(ends[1]);
  std::string output;
  char buffer[4096];
  // Read until the child closes its end, or seems to hang, when the wait below kills it.
  for (pollfd ready{ends[0], POLLIN, 0}; poll(&ready, 1, 120'000) > 0;) {
    const ssize_t got = read(ends[0], buffer, sizeof buffer);
    // An interrupted read is tried again; the end of the output or another error stops the loop.
    if (got == 0 || (got < 0 && errno != EINTR)) break;
    if (got > 0) output.append(buffer, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  const std::optional<int> status = statusOfChild(child, 30);
  EXPECT_EQ(status, 0) << (status == notSwitched ? "The child could not become the user nobody." : output);
  return output;
}

}  // namespace quenfold::test
