#include "Utilities/TemporaryFiles.hpp"

namespace quenfold {

std::unique_lock<std::mutex> lockTemporaryFiles() {
  static std::mutex mutex;
  return std::unique_lock(mutex);
}

}  // namespace quenfold
