#pragma once

#include <string_view>

#include <Kembrik/Log.hpp>

namespace quenfold {

/// Tells the developer something: prints `message` as a line of standard output, then writes it to the structured log.
void log(std::string_view message, KBLogType type = KBLogType::default_);

/// Prints `message` and a line feed on standard output, as one item, and nowhere else.
void _print(std::string_view message);

}  // namespace quenfold
