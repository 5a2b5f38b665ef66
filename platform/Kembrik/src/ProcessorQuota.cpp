#include "ProcessorQuota.hpp"

#include <algorithm>
#include <fstream>
#include <string>

namespace quenfold::kembrik {
namespace {

namespace fs = std::filesystem;

/// One group's own limit, in either version of the interface. "max" and -1 both mean none.
std::optional<std::size_t> quotaOf(const fs::path& group) {
  long long quota = 0;
  long long period = 0;
  if (std::ifstream unified(group / "cpu.max"); unified) {
    unified >> quota >> period;
  } else {
    std::ifstream(group / "cpu.cfs_quota_us") >> quota;
    std::ifstream(group / "cpu.cfs_period_us") >> period;
  }
  if (quota <= 0 || period <= 0) return std::nullopt;
  return (quota - 1) / period + 1;
}

}  // namespace

std::optional<std::size_t> processorQuota(const fs::path& root) {
  std::optional<std::size_t> least;
  std::ifstream memberships(root / "proc/self/cgroup");
  // Each line is "number:controllers:path"; the unified hierarchy names no controllers.
  for (std::string number, controllers, path; std::getline(memberships, number, ':') &&
                                              std::getline(memberships, controllers, ':') &&
                                              std::getline(memberships, path);) {
    for (fs::path group = fs::path(path).relative_path();; group = group.parent_path()) {
      if (const auto quota = quotaOf(root / "sys/fs/cgroup" / controllers / group))
        least = std::min(*quota, least.value_or(*quota));
      if (group.empty()) break;
    }
  }
  return least;
}

}  // namespace quenfold::kembrik
