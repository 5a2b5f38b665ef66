#pragma once

#include <cstddef>

#include <Kembrik/FunctionRef.hpp>

namespace quenfold::kembrik {

/// Whether a limit on the address space (RLIMIT_AS) leaves `bytes` more to map; always, where there is none. The bytes
/// are reserved for a moment, inaccessible, and given back. For libraries that crash rather than fail where they
/// cannot map what they need, so that the caller can throw `std::bad_alloc` before it calls them.
[[nodiscard]] bool hasRoomFor(std::size_t bytes);

/// Calls `work` on this thread where `bytes` of its stack are left, and otherwise on a thread of its own with a stack
/// of `bytes`, which it waits for; for work that keeps large buffers on the stack, as Eigen's solves do, on a caller's
/// thread whose stack may be small. What `work` throws reaches the caller either way. Throws `std::system_error`
/// where it needs a thread and the system has none to give.
void withStackRoom(std::size_t bytes, FunctionRef<void()> work);

}  // namespace quenfold::kembrik
