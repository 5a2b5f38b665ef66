#pragma once

#include <atomic>
#include <csignal>

#include <sys/time.h>

namespace quenfold::test {

/// While it lives, the process has a caller's timer, as a profiler or a watchdog keeps: SIGALRM every millisecond, to a
/// handler that only counts. Without `restarts`, a system call that the signal interrupts fails with EINTR rather than
/// going on.
class CallersTimer {
 public:
  explicit CallersTimer(bool restarts) {
    struct sigaction counting{};
    counting.sa_handler = [](int) { ticks_.fetch_add(1, std::memory_order_relaxed); };
    sigemptyset(&counting.sa_mask);
    counting.sa_flags = restarts ? SA_RESTART : 0;
    sigaction(SIGALRM, &counting, &previous_);
    const itimerval everyMillisecond{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &everyMillisecond, nullptr);
  }
  CallersTimer(const CallersTimer&) = delete;
  CallersTimer& operator=(const CallersTimer&) = delete;
  ~CallersTimer() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    // Ignoring the signal for a moment drops one that is still on its way, which the previous handler would take.
    struct sigaction ignoring{};
    ignoring.sa_handler = SIG_IGN;
    sigaction(SIGALRM, &ignoring, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }

  /// How many signals the handlers of all timers have taken so far.
  [[nodiscard]] static long ticks() { return ticks_.load(std::memory_order_relaxed); }

 private:
  static inline std::atomic<long> ticks_ = 0;
  struct sigaction previous_{};
};

}  // namespace quenfold::test
