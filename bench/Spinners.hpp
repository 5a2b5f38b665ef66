#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace quenfold::bench {

/// While it lives, `count` threads of this process keep a processor each busy, as the other threads of a service
/// would. They do no work of the library's.
class Spinners {
 public:
  explicit Spinners(std::size_t count) {
    threads_.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
  }
  Spinners(const Spinners&) = delete;
  Spinners& operator=(const Spinners&) = delete;
  ~Spinners() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quenfold::bench
