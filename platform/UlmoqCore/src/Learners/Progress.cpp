#include "Learners/Progress.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

#include <fmt/core.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quenfold::ulmoq {
namespace {

constexpr std::chrono::milliseconds betweenDrawings(200);
constexpr std::size_t barWidth = 20;
constexpr const char* wipeLine = "\r\x1b[K";

constinit std::atomic<bool> terminalIsTaken = false;

/// A line that wrapped could not be wiped again.
std::size_t longestLine(std::FILE* terminal) {
  constexpr std::size_t usualWidth = 80;
  winsize size{};
  return (ioctl(fileno(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : usualWidth) - 1;
}

void show(std::FILE* terminal, const std::string& line) {
  std::fputs((wipeLine + line.substr(0, longestLine(terminal))).c_str(), terminal);
  std::fflush(terminal);
}

}  // namespace

Progress::Progress(std::string title, std::size_t steps, std::FILE* stream, Clock::duration patience)
    : title_(std::move(title)),
      steps_(std::max<std::size_t>(steps, 1)),
      stream_(stream),
      ownsTerminal_(isatty(fileno(stream)) && !terminalIsTaken.exchange(true)),
      nextDrawing_(start_ + patience) {}

Progress::~Progress() {
  if (isDrawn_) show(stream_, "");
  if (ownsTerminal_) terminalIsTaken = false;
}

void Progress::advance(std::size_t steps, std::string_view note) {
  if (!ownsTerminal_) return;
  const std::scoped_lock lock(mutex_);
  done_ = std::min(done_ + steps, steps_);
  const Clock::time_point now = Clock::now();
  if (now < nextDrawing_) return;
  nextDrawing_ = now + betweenDrawings;
  isDrawn_ = true;
  show(stream_, fmt::format("{} [{:<{}}] {}/{}  {} s  {}", title_, std::string(barWidth * done_ / steps_, '='),
                            barWidth, done_, steps_, (now - start_) / std::chrono::seconds(1), note));
}

}  // namespace quenfold::ulmoq
