#pragma once

#include <functional>
#include <optional>

#include <sys/types.h>

namespace quenfold::test {

/// Forks and runs `body` in the child, which then ends through `exit` with what `body` returns (or 101 if it throws),
/// so that the child's static objects go as a process's do. Returns the child's id, or -1 if there was no fork.
[[nodiscard]] pid_t startChild(const std::function<int()>& body);

/// Waits for a child and returns its exit status; nothing if a signal ended it, or if it still ran after `patience`
/// seconds, when it is taken to hang and killed.
[[nodiscard]] std::optional<int> statusOfChild(pid_t child, double patience = 120);

/// Both: the exit status of a child that runs `body`.
[[nodiscard]] std::optional<int> statusOfChild(const std::function<int()>& body, double patience = 120);

}  // namespace quenfold::test
