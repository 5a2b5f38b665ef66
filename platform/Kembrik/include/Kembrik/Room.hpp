#pragma once

#include <cstddef>

namespace quenfold::kembrik {

/// Whether a limit on the address space (RLIMIT_AS) leaves `bytes` more to map; always, where there is none. The bytes
/// are reserved for a moment, inaccessible, and given back. For libraries that crash rather than fail where they
/// cannot map what they need, so that the caller can throw `std::bad_alloc` before it calls them.
[[nodiscard]] bool hasRoomFor(std::size_t bytes);

}  // namespace quenfold::kembrik
