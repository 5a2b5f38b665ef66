#include <iostream>
#include <mutex>
#include <string>

#include <quenfold/Wrappers/Log.hpp>

namespace quenfold {

void log(std::string_view message, KBLogType type) {
  _print(message);
  KBLog::default_().write(type, "%@\n", {message});
}

void _print(std::string_view message) {
  // The stream is not safe to share once the application has untied it from stdio or given it another buffer.
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  std::cout << std::string(message) + '\n' << std::flush;
}

}  // namespace quenfold
