#pragma once

#include <cstddef>
#include <optional>
#include <string>

/// What a limit on the address space (RLIMIT_AS) leaves for threads. Each thread takes its stack and, when it first
/// allocates, an allocator arena of its own, which together reserve far more address space than memory; where the
/// limit leaves no room for them, OpenMP ends the process as it fails to start a team's thread.
namespace quenfold::kembrik {

/// The address space that one more thread may take: the stack that OpenMP gives its workers (OMP_STACKSIZE or
/// GOMP_STACKSIZE, else the system's default for threads) and an allocator arena.
[[nodiscard]] std::size_t bytesPerThread();

/// A limit on the address space, and what the process takes of it, in bytes.
struct AddressSpaceUse {
  std::size_t limit;
  std::size_t taken;
};

/// Nothing where there is no limit. The size of the address space is read from `root`'s "proc/self/statm"; where it
/// cannot be read, all of the limit counts as taken.
[[nodiscard]] std::optional<AddressSpaceUse> addressSpaceUse(const std::string& root = "/");

/// How many more threads the process may start, under a limit of `limit` bytes of which it takes `taken`, while half
/// of what the limit leaves stays free for the work itself.
[[nodiscard]] std::size_t threadsThatFit(std::size_t limit, std::size_t taken);

}  // namespace quenfold::kembrik
