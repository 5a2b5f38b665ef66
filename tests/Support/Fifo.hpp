#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace quenfold::test {

/// A named pipe at a path, which a reader must refuse without opening it to wait for a writer. While it lives, a
/// writer opens and closes it again and again, so that a reader that does wait is let go with an empty pipe instead
/// of waiting for ever, and a test of it fails rather than hangs.
class Fifo {
 public:
  /// Makes the pipe, whose folder must exist.
  explicit Fifo(std::string path);
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  /// Stops the writer. The pipe stays.
  ~Fifo();

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::atomic<bool> stops_ = false;
  std::atomic<bool> stopped_ = false;
  std::thread writer_;
};

}  // namespace quenfold::test
