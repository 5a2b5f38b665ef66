#include <Kembrik/Console.hpp>

#include <quenfold/Wrappers/Log.hpp>

namespace quenfold {

void log(std::string_view message, KBLogType type) {
  _print(message);
  KBLog::default_().write(type, "%@\n", {message});
}

void _print(std::string_view message) { kembrik::printLine(message); }

}  // namespace quenfold
