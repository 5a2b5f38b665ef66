/*
 * Measures processor load from the text files under "proc" and turns two measurements into a count
 * of idle processors. The readers share contentsOf, which gives a file's text or nothing, and
 * parse that text in place through string views. teamProcessors yields a sorted list, the order
 * that busySeconds needs. idleProcessors reads nothing itself: it works on the differences between
 * two LoadReading values, so the caller takes one, lets time pass and takes another.
 */
#include "ProcessorLoad.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include <fcntl.h>
#include <omp.h>
#include <sched.h>
#include <unistd.h>

namespace quenfold::kembrik {
namespace {

/// The whole of a file that the system makes as it is read, by plain system calls, which keep the cost down.
std::optional<std::string> contentsOf(const std::string& path) {
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  std::string text;
  std::array<char, 8192> buffer;
  for (ssize_t length; (length = ::read(file, buffer.data(), buffer.size())) > 0;)
    text.append(buffer.data(), static_cast<std::size_t>(length));
  ::close(file);
  if (text.empty()) return std::nullopt;
  return text;
}

/// Whether a thread's "1234 (name) R ..." says that it runs or is ready to. The name may hold spaces and parentheses.
bool isRunnable(std::string_view status) {
  // The last parenthesis ends the name, whatever the name holds: in "7 (a) R) S 1" a search from
  // the front would lead to R, the one from the back leads to S.
  const std::size_t close = status.rfind(')');
  return close != std::string_view::npos && close + 2 < status.size() && status[close + 2] == 'R';
}

/// The next whole number of `rest`, after spaces; nothing at the end of the line.
std::optional<unsigned long long> nextNumber(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  return value;
}

}  // namespace

// Each processor's line is "cpuN user nice system idle iowait irq softirq steal guest guest_nice", in clock ticks;
// guest time is already part of user time.
std::optional<double> busySeconds(const std::vector<std::size_t>& cpus, const std::string& root) {
  const std::optional<std::string> text = contentsOf(root + "proc/stat");
  if (!text) return std::nullopt;
  static const double tick = 1.0 / static_cast<double>(std::max(1L, ::sysconf(_SC_CLK_TCK)));
  unsigned long long busy = 0;
  std::size_t found = 0;
  for (std::string_view rest = *text; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // The line "cpu" without a number sums all processors and would count their time twice; its
    // fourth character is a space, so it is passed over here.
    if (!line.starts_with("cpu") || line.size() < 4 || line[3] < '0' || line[3] > '9') continue;
    line.remove_prefix(3);
    const std::optional<unsigned long long> cpu = nextNumber(line);
    // The search needs `cpus` in rising order; in an unsorted list a processor could be missed and
    // its time left out.
    if (!cpu || !std::ranges::binary_search(cpus, static_cast<std::size_t>(*cpu))) continue;
    std::array<unsigned long long, 8> fields{};
    std::size_t count = 0;
    while (count < fields.size())
      if (const auto value = nextNumber(line))
        fields[count++] = *value;
      else
        break;
    if (count < 4) return std::nullopt;
    // Idle (3) and iowait (4) are left out: "cpu0 100 5 45 800 20 3 7 0" gives 100 + 5 + 45 + 3 +
    // 7 + 0 = 160 ticks, which is 1.6 seconds at 100 ticks a second.
    busy += fields[0] + fields[1] + fields[2] + fields[5] + fields[6] + fields[7];
    ++found;
  }
  if (found == 0) return std::nullopt;
  return static_cast<double>(busy) * tick;
}

// The fourth field of "0.52 0.58 0.59 3/467 12345".
std::optional<std::size_t> runnableThreads(const std::string& root) {
  const std::optional<std::string> text = contentsOf(root + "proc/loadavg");
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  for (int field = 0; field < 3; ++field) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(space + 1);
  }
  std::size_t runnable = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), runnable);
  // The view ends where the string does, so `*end` is at worst the terminating null, which is not
  // a slash.
  if (error != std::errc() || end == rest.data() || *end != '/') return std::nullopt;
  return runnable;
}

std::size_t runnableAmong(const std::vector<int>& threads, const std::string& root) {
  std::size_t runnable = 0;
  for (const int thread : threads) {
    const std::optional<std::string> status = contentsOf(root + "proc/self/task/" + std::to_string(thread) + "/stat");
    // A thread that has ended has no file here and adds nothing.
    runnable += status && isRunnable(*status);
  }
  return runnable;
}

std::vector<std::size_t> teamProcessors() {
  std::vector<std::size_t> cpus;
  if (const int places = omp_get_num_places(); places > 0) {
    std::vector<int> ids;
    for (int place = 0; place < places; ++place) {
      ids.resize(static_cast<std::size_t>(std::max(0, omp_get_place_num_procs(place))));
      if (!ids.empty()) omp_get_place_proc_ids(place, ids.data());
      for (const int id : ids)
        if (id >= 0) cpus.push_back(static_cast<std::size_t>(id));
    }
    std::ranges::sort(cpus);
    // Places may overlap, and unique drops only equal neighbours, hence the sort before it.
    cpus.erase(std::ranges::unique(cpus).begin(), cpus.end());
    if (!cpus.empty()) return cpus;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  if (cpus.empty())
    for (long cpu = 0; cpu < std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)); ++cpu)
      cpus.push_back(static_cast<std::size_t>(cpu));
  return cpus;
}

double idleProcessors(const LoadReading& earlier, const LoadReading& later, std::size_t processors,
                      std::optional<double> quota) {
  const double elapsed = later.wall - earlier.wall;
  const auto total = static_cast<double>(processors);
  if (elapsed <= 0) return total;
  const double own = std::max(0.0, later.own - earlier.own);
  // With 8 processors over 2 seconds, busy up by 10 and own by 4, others took 6 / 2 = 3, so 5 are
  // idle. With a quota of 4 and the group up by 6, others in it took (6 - 4) / 2 = 1, which leaves
  // 3.
  double idle = total - std::max(0.0, later.busy - earlier.busy - own) / elapsed;
  if (quota) {
    const double others =
        earlier.group && later.group ? std::max(0.0, *later.group - *earlier.group - own) / elapsed : 0.0;
    idle = std::min(idle, *quota - others);
  }
  return std::clamp(idle, 0.0, total);
}

}  // namespace quenfold::kembrik
