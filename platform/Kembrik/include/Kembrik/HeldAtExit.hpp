#pragma once

#include <mutex>

namespace quenfold::kembrik {

/// A call into a library whose exit handlers release what its calls use, as oneDNN's release the code that it writes
/// and its caches of primitives: were another thread to end the process meanwhile, the call would run into freed
/// memory. While one lives, the end of the process waits for it; one made once the end has begun blocks until the
/// process is gone.
///
/// The wait is an exit handler, registered when the first call of a kind has returned, and so run before the handlers
/// that the library registered as it set itself up for such calls. A kind is a `std::once_flag` of the caller's, one
/// for each part of the library that sets itself up apart. An end that begins during the first call of its kind is not
/// held back, since the handlers that the library has registered by then run first.
class HeldAtExit {
 public:
  /// Marks a call of the kind `kind` as under way; blocks for good if the end of the process has begun.
  explicit HeldAtExit(std::once_flag& kind);
  HeldAtExit(const HeldAtExit&) = delete;
  HeldAtExit& operator=(const HeldAtExit&) = delete;
  /// Marks the call as done, and registers the wait at exit once the first call of its kind is done.
  ~HeldAtExit();

 private:
  std::once_flag& kind_;
};

}  // namespace quenfold::kembrik
