#include "ProcessorLoad.hpp"

#include <array>
#include <charconv>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace quenfold::kembrik {
namespace {

/// The start of a small file, or nothing if it cannot be read. These files are made as they are read, so plain
/// system calls keep the cost down.
std::optional<std::string> headOf(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::array<char, 512> buffer;
  const ssize_t length = ::read(file, buffer.data(), buffer.size());
  ::close(file);
  if (length <= 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

/// Whether a thread's "1234 (name) R ..." says that it runs or is ready to. The name may hold spaces and parentheses.
bool isRunnable(std::string_view status) {
  const std::size_t close = status.rfind(')');
  return close != std::string_view::npos && close + 2 < status.size() && status[close + 2] == 'R';
}

}  // namespace

// The fourth field of "0.52 0.58 0.59 3/467 12345".
std::optional<std::size_t> runnableThreads(const std::string& root) {
  const std::optional<std::string> text = headOf(root + "proc/loadavg");
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  for (int field = 0; field < 3; ++field) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(space + 1);
  }
  std::size_t runnable = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), runnable);
  if (error != std::errc() || end == rest.data() || *end != '/') return std::nullopt;
  return runnable;
}

std::size_t ownRunnableThreads(const std::string& root) {
  const std::string tasks = root + "proc/self/task/";
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(tasks.c_str()), ::closedir);
  if (!folder) return 1;  // the caller, at least
  std::size_t runnable = 0;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (entry->d_name[0] == '.') continue;
    const std::optional<std::string> status = headOf(tasks + entry->d_name + "/stat");
    runnable += status && isRunnable(*status);
  }
  return runnable;
}

}  // namespace quenfold::kembrik
