#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

/// What the control groups say of the processor time that this process may use. `root` is the folder that holds
/// "proc" and "sys".
namespace quenfold::kembrik {

/// The tightest quota of the process's control group and the groups above it.
struct GroupQuota {
  /// How many processors' worth of time the group may use.
  double processors = 0;
  /// The file that counts the processor time that the group's processes have used (`groupUsage`).
  std::filesystem::path usage;
};

/// The tightest quota, or nothing if there is no limit.
[[nodiscard]] std::optional<GroupQuota> tightestQuota(const std::filesystem::path& root = "/");

/// The quota in whole processors, rounded up; nothing if there is no limit.
[[nodiscard]] std::optional<std::size_t> processorQuota(const std::filesystem::path& root = "/");

/// The processor time in seconds that a group's processes have used, from its file `usage`; nothing if it cannot be
/// read.
[[nodiscard]] std::optional<double> groupUsage(const std::filesystem::path& usage);

}  // namespace quenfold::kembrik
