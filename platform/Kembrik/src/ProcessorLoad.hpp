#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// What the system says of the threads that are ready to run at this moment. `root` is the folder that holds "proc".
namespace quenfold::kembrik {

/// The threads of the whole system that are running or ready to, the caller included; nothing if the system does not
/// say. One small file is read.
[[nodiscard]] std::optional<std::size_t> runnableThreads(const std::string& root = "/");

/// The threads of this process that are running or ready to, the caller included. One file is read for each thread
/// of the process, a few microseconds each, so callers take it now and then, not for every loop.
[[nodiscard]] std::size_t ownRunnableThreads(const std::string& root = "/");

}  // namespace quenfold::kembrik
