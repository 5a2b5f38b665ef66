#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// What limits on the number of tasks leave for threads. The system counts every thread as a task, against the limit on
/// the processes of the real user (RLIMIT_NPROC) and against the pids controller of each control group that holds the
/// process; where a team's thread cannot be started for them, OpenMP ends the process.
namespace quenfold::kembrik {

/// How many more threads the process may start under both limits; nothing where neither binds. Every name is read under
/// `root`, the folder that holds "proc" and "sys". Where even the tasks of the whole system are fewer than the user's
/// limit by a thousand or more, the limit does not bind, and that judgement holds for a second; else the tasks of the
/// user's other processes are counted at most every tenth of a second, and this process's own at each call. The groups
/// of the system's own root that have a limit are found at the first call.
[[nodiscard]] std::optional<std::size_t> tasksLeft(const std::string& root = "/");

/// The tasks whose real user is `user`, by the status of each process under `root`'s "proc".
[[nodiscard]] std::size_t tasksOfUser(unsigned user, const std::string& root = "/");

/// How many more tasks the pids controller lets the process's control groups hold: the least of their "pids.max" less
/// "pids.current", in either version of the interface, over the group and its ancestors; nothing where none is limited.
[[nodiscard]] std::optional<std::size_t> groupTasksLeft(const std::string& root = "/");

}  // namespace quenfold::kembrik
