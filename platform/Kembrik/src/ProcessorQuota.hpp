#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace quenfold::kembrik {

/// How many processors' worth of time the process's control group, and the groups above it, allow it: rounded up, and
/// nothing if there is no limit. `root` is the folder that holds "proc" and "sys".
[[nodiscard]] std::optional<std::size_t> processorQuota(const std::filesystem::path& root = "/");

}  // namespace quenfold::kembrik
