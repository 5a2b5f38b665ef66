#pragma once

#include <cstddef>
#include <optional>

/// The room for more threads, which every thread of the process that starts some shares: what the limits on the address
/// space and on tasks leave. Where many callers start teams at once, each would see the room that the others are about
/// to take, since a thread reserves its allocator's arena only once it first allocates; so a thread that is to start
/// some is granted them first, and the room of the threads that were granted counts as taken until they run.
namespace quenfold::kembrik {

/// How many more threads may start now: the fewest that the address space (`threadsThatFit`, where the library's own
/// threads and those granted take no more than half of what the rest of the process leaves) and the limits on tasks
/// (`tasksLeft`) leave, less those granted that do not run yet. Nothing where neither limit binds.
[[nodiscard]] std::optional<std::size_t> threadRoom();

/// Grants the calling thread as many of `wanted` more threads as there is room for, and returns that number; they take
/// room until `threadsStarted` says that as many have started and allocated, or will not be. Nothing where no limit
/// binds, when nothing is granted and nothing is to be said.
[[nodiscard]] std::optional<std::size_t> grantThreads(std::size_t wanted);

/// Says that `count` threads that were granted run now and have allocated, or will not be started.
void threadsStarted(std::size_t count);

/// Around a fork: the ledger's lock is held while the process forks, and a child, in which no granted thread is to
/// start, has none.
void prepareRoomForFork();
void resumeRoomAfterFork(bool inChild);

}  // namespace quenfold::kembrik
