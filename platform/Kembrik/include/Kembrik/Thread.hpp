#pragma once

#include <cstddef>
#include <functional>

namespace quenfold::kembrik {

/// A thread of the library's own. Its stack is `stackBytes` rather than the system's default for threads (often 8 MB,
/// all of it reserved against a limit on the address space), which is room enough for the decoders and numerics that
/// the library runs on it. It is one of the library's workers (`enlistAsWorker`) from its start. It is joined by
/// `join`, or else when it is destroyed; an exception that leaves `body` ends the process, as with `std::thread`. Not
/// to be shared between threads.
class Thread {
 public:
  /// The stack of a thread that nothing else asks for.
  static constexpr std::size_t defaultStackBytes = std::size_t{2} << 20;

  /// No thread.
  Thread() = default;
  /// Starts `body` on a new thread, which takes its share of the room that limits on the address space and on tasks
  /// leave, as a team's threads do. Throws `std::system_error` where the system has no thread to give or those limits
  /// leave no room for one.
  explicit Thread(std::function<void()> body, std::size_t stackBytes = defaultStackBytes);
  /// Takes `other`'s thread, which leaves it with none.
  Thread(Thread&& other) noexcept;
  /// Joins the thread that this held, if any, and takes `other`'s.
  Thread& operator=(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  /// Joins the thread, if any.
  ~Thread();

  /// Whether it holds a thread that was neither joined nor detached.
  [[nodiscard]] bool joinable() const { return started_; }
  /// Waits for the thread to end.
  void join();
  /// Lets the thread run on by itself.
  void detach();

 private:
  unsigned long handle_ = 0;
  bool started_ = false;
};

}  // namespace quenfold::kembrik
