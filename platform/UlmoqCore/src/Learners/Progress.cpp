/*
 * Counts finished steps from any thread and shows them on a stream. The constructor claims a flag
 * shared by the whole process, and only the object that got it writes, until its destructor gives
 * it back. A terminal's line is redrawn under the lock at intervals; elsewhere, atomic counters
 * decide whether a new line is due before the lock is taken.
 */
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

constinit std::atomic<bool> streamIsTaken = false;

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

// `exchange` returns the earlier value, so of several objects made at once just one finds the flag
// free.
Progress::Progress(std::string title, std::size_t steps, std::FILE* stream, Clock::duration patience)
    : title_(std::move(title)),
      steps_(std::max<std::size_t>(steps, 1)),
      stream_(stream),
      isTerminal_(isatty(fileno(stream)) != 0),
      speaks_(!streamIsTaken.exchange(true)),
      shownFrom_(start_ + patience),
      nextDrawing_(shownFrom_) {}

Progress::~Progress() {
  if (isDrawn_) show(stream_, "");
  if (speaks_) streamIsTaken = false;
}

void Progress::advance(std::size_t steps, std::string_view note) {
  if (!speaks_) return;
  // `fetch_add` returns the count before this call, hence the second addition.
  const std::size_t done = std::min(done_.fetch_add(steps, std::memory_order_relaxed) + steps, steps_);
  if (isTerminal_) {
    const std::scoped_lock lock(mutex_);
    const Clock::time_point now = Clock::now();
    if (now < nextDrawing_) return;
    nextDrawing_ = now + betweenDrawings;
    isDrawn_ = true;
    // The count is read again under the lock, so a thread that waited for it cannot draw an older
    // count over a newer one.
    show(stream_, line(std::min(done_.load(std::memory_order_relaxed), steps_), now, note));
    return;
  }

  // A log keeps every line, so it gets one when the work passes a tenth, not every fifth of a second. Until then a
  // step costs no lock, as work that no one watches should.
  const std::size_t tenths = 10 * done / steps_;
  if (tenths <= tenthsWritten_.load(std::memory_order_relaxed)) return;
  const Clock::time_point now = Clock::now();
  // The tenth stays unwritten here, so the first step after the wait reports it.
  if (now < shownFrom_) return;
  const std::scoped_lock lock(mutex_);
  // Another thread may have written this tenth or a later one before the lock was free.
  if (tenths <= tenthsWritten_.load(std::memory_order_relaxed)) return;
  tenthsWritten_.store(tenths, std::memory_order_relaxed);
  const std::string written = line(done, now, note);
  std::fputs((written.substr(0, written.find_last_not_of(' ') + 1) + '\n').c_str(), stream_);
  std::fflush(stream_);
}

std::string Progress::line(std::size_t done, Clock::time_point now, std::string_view note) const {
  // With 30 of 120 steps done, 20 * 30 / 120 gives 5 signs, padded to the bar's width.
  return fmt::format("{} [{:<{}}] {}/{}  {} s  {}", title_, std::string(barWidth * done / steps_, '='), barWidth, done,
                     steps_, (now - start_) / std::chrono::seconds(1), note);
}

}  // namespace quenfold::ulmoq
