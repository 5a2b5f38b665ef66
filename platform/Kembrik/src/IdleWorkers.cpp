#include "IdleWorkers.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>

#include <omp.h>

#include <Kembrik/Thread.hpp>

#include "OwnThreads.hpp"
#include "ThreadRoom.hpp"

namespace quenfold::kembrik {
namespace {

/// How long the processors must have been free before the sleeping team is let go, in seconds.
constexpr double calmBeforeRelease = 1;

struct SleepingTeam {
  std::mutex mutex;
  std::condition_variable released;
  bool wanted = false;
  /// From the keeper's start until its sleepers have started, under `mutex`: a fork waits for it, since threads that
  /// are starting hold locks (the allocator's, under the sanitizers) that the child would find held.
  bool starting = false;
  std::condition_variable started;
  std::atomic<bool> kept = false;
  std::atomic<double> lastContended = -1e300;
};

/// Never destroyed: the thread that keeps the team may outlive the process's static objects.
SleepingTeam& sleepingTeam() {
  static SleepingTeam* const team = new SleepingTeam;
  return *team;
}

/// The sleepers that the team needs: with the keeper, a thread more than there are processors. Where a limit binds,
/// the team is kept whole or not at all: it only makes the workers sleep sooner, and a part of it would take room that
/// the teams that work may need without surely doing that.
std::size_t sleepersNeeded() { return static_cast<std::size_t>(omp_get_num_procs()); }

/// The body of the thread that keeps the team: one loop with a thread more than there are processors, whose workers
/// then sleep in OpenMP's pool of this thread until it ends. Where a limit binds, they take the room as a team's
/// threads do, and where it leaves too little for all of them, none start.
void keep(SleepingTeam& team) {
  own::joinAsWorker();
  omp_set_dynamic(0);
  const std::size_t wanted = sleepersNeeded();
  const std::optional<std::size_t> granted = grantThreads(wanted);
  if (granted.value_or(wanted) == wanted) {
#pragma omp parallel num_threads(static_cast<int>(wanted + 1))
    if (omp_get_thread_num() > 0) own::joinAsWorker();
  }
  threadsStarted(granted.value_or(0));
  std::unique_lock lock(team.mutex);
  team.starting = false;
  team.started.notify_all();
  team.released.wait(lock, [&] { return !team.wanted; });
  team.kept = false;
}

}  // namespace

void followContention(bool contended, double now) {
  SleepingTeam& team = sleepingTeam();
  if (contended) {
    team.lastContended.store(now, std::memory_order_relaxed);
    if (team.kept.load(std::memory_order_relaxed)) return;
    const std::scoped_lock lock(team.mutex);
    if (team.kept) return;
    if (threadRoom().value_or(sleepersNeeded() + 1) < sleepersNeeded() + 1) return;  // the keeper and its team
    team.wanted = true;
    team.kept = true;
    team.starting = true;
    try {
      kembrik::Thread([&team] { keep(team); }).detach();
    } catch (const std::system_error&) {  // no thread to be had: the workers spin as they did
      team.starting = false;
    }
  } else if (team.kept.load(std::memory_order_relaxed) &&
             now - team.lastContended.load(std::memory_order_relaxed) > calmBeforeRelease) {
    const std::scoped_lock lock(team.mutex);
    team.wanted = false;
    team.released.notify_all();
  }
}

void prepareSleepersForFork() {
  SleepingTeam& team = sleepingTeam();
  std::unique_lock lock(team.mutex);
  team.started.wait(lock, [&] { return !team.starting; });
  static_cast<void>(lock.release());  // held until the fork is done
}

void resumeSleepersAfterFork(bool inChild) {
  SleepingTeam& team = sleepingTeam();
  if (inChild) {
    team.wanted = false;
    team.kept = false;
    team.starting = false;
  }
  team.mutex.unlock();
}

}  // namespace quenfold::kembrik
