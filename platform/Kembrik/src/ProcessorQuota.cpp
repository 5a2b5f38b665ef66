#include "ProcessorQuota.hpp"

#include <cmath>
#include <fstream>
#include <string>

namespace quenfold::kembrik {
namespace {

namespace fs = std::filesystem;

/// One group's own limit in processors, in either version of the interface. "max" and -1 both mean none.
std::optional<double> quotaOf(const fs::path& group) {
  long long quota = 0;
  long long period = 0;
  if (std::ifstream unified(group / "cpu.max"); unified) {
    unified >> quota >> period;
  } else {
    std::ifstream(group / "cpu.cfs_quota_us") >> quota;
    std::ifstream(group / "cpu.cfs_period_us") >> period;
  }
  if (quota <= 0 || period <= 0) return std::nullopt;
  return static_cast<double>(quota) / static_cast<double>(period);
}

/// Where a group counts its processes' time: "cpu.stat" in the unified hierarchy; in the older one "cpuacct.usage",
/// beside the quota where the two controllers share a hierarchy, else in the same group of "cpuacct".
fs::path usageOf(const fs::path& hierarchy, const std::string& controllers, const fs::path& group) {
  if (controllers.empty()) return hierarchy / controllers / group / "cpu.stat";
  if (controllers.find("cpuacct") != std::string::npos) return hierarchy / controllers / group / "cpuacct.usage";
  return hierarchy / "cpuacct" / group / "cpuacct.usage";
}

}  // namespace

std::optional<GroupQuota> tightestQuota(const fs::path& root) {
  std::optional<GroupQuota> tightest;
  std::ifstream memberships(root / "proc/self/cgroup");
  // Each line is "number:controllers:path"; the unified hierarchy names no controllers.
  for (std::string number, controllers, path; std::getline(memberships, number, ':') &&
                                              std::getline(memberships, controllers, ':') &&
                                              std::getline(memberships, path);) {
    const fs::path hierarchy = root / "sys/fs/cgroup";
    for (fs::path group = fs::path(path).relative_path();; group = group.parent_path()) {
      if (const auto quota = quotaOf(hierarchy / controllers / group);
          quota && (!tightest || *quota < tightest->processors))
        tightest = GroupQuota{*quota, usageOf(hierarchy, controllers, group)};
      if (group.empty()) break;
    }
  }
  return tightest;
}

std::optional<std::size_t> processorQuota(const fs::path& root) {
  const std::optional<GroupQuota> quota = tightestQuota(root);
  if (!quota) return std::nullopt;
  return static_cast<std::size_t>(std::max(1.0, std::ceil(quota->processors - 1e-9)));
}

std::optional<double> groupUsage(const fs::path& usage) {
  std::ifstream file(usage);
  if (usage.filename() == "cpuacct.usage") {  // nanoseconds
    long long nanoseconds = -1;
    if (file >> nanoseconds && nanoseconds >= 0) return static_cast<double>(nanoseconds) * 1e-9;
    return std::nullopt;
  }
  for (std::string key; file >> key;) {  // "usage_usec 1234" among other lines of "key value"
    long long value = -1;
    if (!(file >> value)) return std::nullopt;
    if (key == "usage_usec") return value >= 0 ? std::optional(static_cast<double>(value) * 1e-6) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quenfold::kembrik
