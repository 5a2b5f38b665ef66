#pragma once

#include <string_view>

namespace quenfold::kembrik {

/// Prints `message` and a line feed on standard output at once. Lines from several threads do not mix.
void printLine(std::string_view message);

}  // namespace quenfold::kembrik
