#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quenfold::kembrik {

/// How many threads of other processes are ready to run at this moment: the system's count of runnable threads, less
/// this process's own. Nothing if the system does not say. `root` is the folder that holds "proc".
///
/// It reads one file for the system and one for each thread of the process, so callers take it now and then, not for
/// every loop.
[[nodiscard]] std::optional<std::size_t> runnableElsewhere(const std::string& root = "/");

}  // namespace quenfold::kembrik
