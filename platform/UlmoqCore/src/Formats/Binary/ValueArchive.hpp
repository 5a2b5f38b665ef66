#pragma once

#include <string_view>

#include <Kembrik/Archive.hpp>

#include "Values/Value.hpp"

/// Single values in an archive, and the checks that columns share with them.
namespace quenfold::ulmoq::binary {

void writeValue(const Value& value, kembrik::ArchiveWriter& archive);

/// The next value, which stands inside `depth` containers. Throws `Error` for an impossible type or shape.
[[nodiscard]] Value readValue(kembrik::ArchiveReader& archive, int depth);

/// The next type. Throws `Error` if there is no such type.
[[nodiscard]] Type readType(kembrik::ArchiveReader& archive);

/// The depth of what stands in a container at `depth`. Fails if containers cannot nest that deep.
[[nodiscard]] int depthInside(const kembrik::ArchiveReader& archive, int depth);

/// Fails unless `text` is well-formed UTF-8 without a zero byte.
void requireText(const kembrik::ArchiveReader& archive, std::string_view text);

}  // namespace quenfold::ulmoq::binary
