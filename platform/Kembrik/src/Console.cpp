#include <iostream>
#include <mutex>
#include <string>

#include <Kembrik/Console.hpp>

namespace quenfold::kembrik {

void printLine(std::string_view message) {
  // The stream is not safe to share once the application has untied it from stdio or given it another buffer.
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  std::cout << std::string(message) + '\n' << std::flush;
}

}  // namespace quenfold::kembrik
