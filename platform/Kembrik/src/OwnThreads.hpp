#pragma once

#include <cstddef>
#include <vector>

/// Which threads do the library's work, and how much processor time they have used.
///
/// The workers of OpenMP's teams are the library's while the thread whose team they are in is at work for it, and the
/// library's own workers (those of its queues) for their whole life. Any other thread, a caller's, is the library's
/// only while it is at work for it: then it is one of the callers among which the free processors are shared. The time
/// of every other thread is load like that of other processes. Every function may be called from any thread.
namespace quenfold::kembrik::own {

/// A thread, as the registry knows it; the record outlives its thread.
struct Thread;

/// Marks the calling thread as a worker of a team of `master`'s, which is the library's while `master` is at work for
/// it; with no master, as a worker of the library's own for the rest of its life. Where memory runs out for its record,
/// the thread stays unmarked, and is marked at its next call.
void joinAsWorker(const Thread* master = nullptr) noexcept;

/// How many threads that were marked as workers run now.
[[nodiscard]] std::size_t workerCount();

/// Marks the calling thread as at work for the library until as many `leaveWork` calls; nests.
void enterWork();
void leaveWork();
/// Whether the calling thread is at work for the library.
[[nodiscard]] bool atWork();

/// The calling thread.
[[nodiscard]] const Thread& self();

/// Who shares the processors: how many callers are at work, and the place of the calling one (or `who`) among them,
/// from 0. A caller that is not at work counts as one more, in the last place.
struct Callers {
  std::size_t count;
  std::size_t place;
};
[[nodiscard]] Callers callers();
[[nodiscard]] Callers callers(const Thread& who);

/// The system's ids of the threads that are the library's at the moment: its workers and the callers at work.
[[nodiscard]] std::vector<int> threadIds();

/// The system's ids of the threads that still run and whose last team was one of `master`'s.
[[nodiscard]] std::vector<int> workerIds(const Thread& master);

/// The processor time in seconds that the library's threads have used while they were its own, since the process
/// started or a little later; it never falls. About one system call for each thread that is or was the library's.
[[nodiscard]] double processorSeconds();

/// Around a fork: `prepareFork` takes the registry's locks, so that no other thread holds them as the process forks,
/// and `resumeAfterFork` gives them back. In a child, only the thread that forked lives on, under a new id; the others
/// are forgotten, and so is their work.
void prepareFork();
void resumeAfterFork(bool inChild);

}  // namespace quenfold::kembrik::own
