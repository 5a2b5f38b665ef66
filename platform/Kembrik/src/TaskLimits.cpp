#include "TaskLimits.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quenfold::kembrik {
namespace {

namespace fs = std::filesystem;

/// Where the user's limit leaves this many tasks or more beyond every task of the system, it binds no team.
constexpr std::size_t farFromTheLimit = 1024;

/// The number that follows `key` at the start of a line of `text`, skipping blanks.
std::optional<std::size_t> numberAfter(std::string_view text, std::string_view key) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::size_t number = 0;
    const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    if (error != std::errc() || next == line.data()) return std::nullopt;
    return number;
  }
  return std::nullopt;
}

/// The first few kilobytes of a small file of the system's, which may be empty.
std::string_view headOf(const std::string& path, std::vector<char>& buffer) {
  buffer.resize(4096);
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return {};
  const std::size_t size = std::fread(buffer.data(), 1, buffer.size(), file);
  std::fclose(file);
  return {buffer.data(), size};
}

/// A group's limit less its tasks; nothing where it has no limit (no "pids.max", or "max").
std::optional<std::size_t> leftIn(const fs::path& group) {
  std::ifstream maximum(group / "pids.max");
  std::size_t most = 0;
  if (!(maximum >> most)) return std::nullopt;
  std::size_t current = most;  // where the count cannot be read, nothing is left
  std::ifstream(group / "pids.current") >> current;
  return most > current ? most - current : 0;
}

/// The folders of the control groups that hold the process and their ancestors, under the pids controller.
std::vector<fs::path> groupsOf(const std::string& root) {
  std::vector<fs::path> groups;
  std::ifstream memberships(fs::path(root) / "proc/self/cgroup");
  // Each line is "number:controllers:path"; the unified hierarchy names no controllers.
  for (std::string number, controllers, path; std::getline(memberships, number, ':') &&
                                              std::getline(memberships, controllers, ':') &&
                                              std::getline(memberships, path);) {
    bool pids = controllers.empty();
    for (std::size_t at = 0; !pids && at <= controllers.size();) {
      const std::size_t end = std::min(controllers.find(',', at), controllers.size());
      pids = std::string_view(controllers).substr(at, end - at) == "pids";
      at = end + 1;
    }
    if (!pids) continue;
    const fs::path hierarchy = fs::path(root) / "sys/fs/cgroup" / controllers;
    for (fs::path group = fs::path(path).relative_path();; group = group.parent_path()) {
      groups.push_back(hierarchy / group);
      if (group.empty()) break;
    }
  }
  return groups;
}

std::optional<std::size_t> leastLeftIn(const std::vector<fs::path>& groups) {
  std::optional<std::size_t> least;
  for (const fs::path& group : groups)
    if (const auto left = leftIn(group)) least = std::min(least.value_or(*left), *left);
  return least;
}

/// The tasks of the whole system, from "proc/loadavg": "0.01 0.02 0.03 running/total last".
std::optional<std::size_t> tasksOfSystem(const std::string& root) {
  std::vector<char> buffer;
  const std::string_view text = headOf(root + "proc/loadavg", buffer);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::size_t total = 0;
  const auto [end, error] = std::from_chars(text.data() + slash + 1, text.data() + text.size(), total);
  if (error != std::errc()) return std::nullopt;
  return total;
}

double secondsSinceStart() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The threads of this process.
std::size_t ownTasks(const std::string& root) {
  std::vector<char> buffer;
  return numberAfter(headOf(root + "proc/self/status", buffer), "Threads:").value_or(1);
}

/// What the limit on the user's processes leaves, `limit` tasks in all.
std::optional<std::size_t> userTasksLeft(std::size_t limit, const std::string& root) {
  if (root != "/") {
    const std::size_t tasks = tasksOfUser(static_cast<unsigned>(::getuid()), root);
    return limit > tasks ? limit - tasks : 0;
  }
  // The judgement that the limit is far holds for a second, since no team grows by a thousand threads in that time;
  // the tasks of the user's other processes, which cost a reading of every process, are counted anew every tenth of a
  // second, and this process's own at each call.
  static constinit std::atomic<double> farUntil = -1e300;
  static std::mutex mutex;
  static double countedAt = -1e300;
  static std::size_t others = 0;
  const double now = secondsSinceStart();
  if (now < farUntil.load(std::memory_order_relaxed)) return std::nullopt;
  if (const auto total = tasksOfSystem(root); total && limit >= *total + farFromTheLimit) {
    farUntil.store(now + 1, std::memory_order_relaxed);
    return std::nullopt;
  }
  const std::scoped_lock lock(mutex);
  std::size_t own = ownTasks(root);
  if (now - countedAt >= 0.1) {
    const std::size_t tasks = tasksOfUser(static_cast<unsigned>(::getuid()), root);
    own = std::max(own, ownTasks(root));
    others = tasks > own ? tasks - own : 0;
    countedAt = now;
  }
  const std::size_t tasks = others + own;
  return limit > tasks ? limit - tasks : 0;
}

}  // namespace

std::size_t tasksOfUser(unsigned user, const std::string& root) {
  const std::string proc = root + "proc/";
  DIR* folder = ::opendir(proc.c_str());
  if (folder == nullptr) return 0;
  std::size_t tasks = 0;
  std::vector<char> buffer;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::string_view status = headOf(proc + entry->d_name + "/status", buffer);
    // "Uid:" gives the real, effective, saved and file system ids; the first counts.
    if (numberAfter(status, "Uid:") == user) tasks += numberAfter(status, "Threads:").value_or(1);
  }
  ::closedir(folder);
  return tasks;
}

std::optional<std::size_t> groupTasksLeft(const std::string& root) { return leastLeftIn(groupsOf(root)); }

std::optional<std::size_t> tasksLeft(const std::string& root) {
  std::optional<std::size_t> left;
  if (root == "/") {
    // The groups that have a limit are found once; a process seldom moves, and a limit is seldom set on a group that
    // had none.
    static const std::vector<fs::path> limited = [] {
      std::vector<fs::path> groups = groupsOf("/");
      std::erase_if(groups, [](const fs::path& group) { return !leftIn(group); });
      return groups;
    }();
    left = leastLeftIn(limited);
  } else {
    left = groupTasksLeft(root);
  }
  rlimit limit{};
  if (::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    if (const auto userLeft = userTasksLeft(static_cast<std::size_t>(limit.rlim_cur), root))
      left = std::min(left.value_or(*userLeft), *userLeft);
  return left;
}

}  // namespace quenfold::kembrik
