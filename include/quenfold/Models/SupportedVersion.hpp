#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quenfold {

/// Asks the core for the newest revision of the algorithms of the kind that it calls `modelName`.
/// Throws `QuenfoldError` if it has no such kind, or does not say.
[[nodiscard]] std::int64_t getSupportedVersion(const std::string& modelName);

/// The newest revision that a trainer may ask for: the core's answer, or 1 on a system that is too old to be asked.
[[nodiscard]] std::int64_t _supportedRevision(const std::string& modelName);

/// Prints and throws `QuenfoldError::generic` if a revision is `requested` that is not from 1 to `supported`.
void _requireSupportedRevision(std::optional<std::int64_t> requested, std::int64_t supported);

/// Whether the system is of version 10.15 or later. Those take a validation choice; older ones only validation data.
[[nodiscard]] bool _isNewerSystem();

}  // namespace quenfold
