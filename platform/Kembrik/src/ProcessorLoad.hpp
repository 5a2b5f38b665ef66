#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// What the system says of how busy its processors are. `root` is the folder that holds "proc".
namespace quenfold::kembrik {

/// The time that the processors numbered `cpus` have spent busy since the system started, summed, in seconds; nothing
/// if the system does not say. Busy is all but idle and waiting for input; time that the host of a virtual machine
/// gave to others counts as busy. One small file is read, whose figures have a resolution of a hundredth of a second.
[[nodiscard]] std::optional<double> busySeconds(const std::vector<std::size_t>& cpus, const std::string& root = "/");

/// The threads of the whole system that are running or ready to, the caller included; nothing if the system does not
/// say. One small file is read.
[[nodiscard]] std::optional<std::size_t> runnableThreads(const std::string& root = "/");

/// How many of this process's threads `threads` (by their system ids) are running or ready to. One file is read for
/// each, a few microseconds each.
[[nodiscard]] std::size_t runnableAmong(const std::vector<int>& threads, const std::string& root = "/");

/// The processors that the teams of the calling thread run on, in rising order: those of OpenMP's places where it binds
/// its threads to them (it then binds the calling thread to the first place alone), else those that the calling thread
/// may run on, which its workers inherit.
[[nodiscard]] std::vector<std::size_t> teamProcessors();

/// What is known of the processors at one moment, in seconds from some fixed start.
struct LoadReading {
  double wall = 0;
  /// The busy time of the processors that the process may use (`busySeconds`).
  double busy = 0;
  /// The processor time of the library's own threads.
  double own = 0;
  /// The processor time of the processes of the control group that sets the quota, where there is one.
  std::optional<double> group;
};

/// How many of `processors` no work but the library's own kept busy between two readings: the processors less the
/// busy time of others, and no more than is left of a quota of `quota` processors once the group's other processes have
/// taken their part. Between 0 and `processors`.
[[nodiscard]] double idleProcessors(const LoadReading& earlier, const LoadReading& later, std::size_t processors,
                                    std::optional<double> quota);

}  // namespace quenfold::kembrik
