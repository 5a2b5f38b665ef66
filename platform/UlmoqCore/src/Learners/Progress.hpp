#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace quenfold::ulmoq {

/// Tells how far a training has come, once the work has taken a while. On a terminal it is one updating line, wiped at
/// the end; elsewhere, as in a file or a pipe, it is a line for each tenth of the work that is done. While one is
/// alive, others stay silent. Any thread can advance it.
class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  /// `title` names the work, as in "Growing trees"; `steps` is the most that it will take.
  Progress(std::string title, std::size_t steps, std::FILE* stream = stderr,
           Clock::duration patience = std::chrono::milliseconds(1500));
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress();

  /// Counts more steps as done. `note` is shown behind the count, as in "loss 0.31".
  void advance(std::size_t steps = 1, std::string_view note = {});

 private:
  /// The line that shows `done` steps at `now`.
  [[nodiscard]] std::string line(std::size_t done, Clock::time_point now, std::string_view note) const;

  std::string title_;
  std::size_t steps_;
  std::FILE* stream_;
  bool isTerminal_;
  bool speaks_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point shownFrom_;

  std::atomic<std::size_t> done_ = 0;
  std::atomic<std::size_t> tenthsWritten_ = 0;
  std::mutex mutex_;
  Clock::time_point nextDrawing_;
  bool isDrawn_ = false;
};

}  // namespace quenfold::ulmoq
