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
  std::atomic<bool> kept = false;
  std::atomic<double> lastContended = -1e300;
};

/// Never destroyed: the thread that keeps the team may outlive the process's static objects.
SleepingTeam& sleepingTeam() {
  static SleepingTeam* const team = new SleepingTeam;
  return *team;
}

/// The body of the thread that keeps the team: one loop with a thread more than there are processors, whose workers
/// then sleep in OpenMP's pool of this thread until it ends.
void keep(SleepingTeam& team) {
  own::joinAsWorker();
  omp_set_dynamic(0);
  // Where a limit binds, as many as there is room for, which may be none; they take it as a team's threads do.
  const auto wanted = static_cast<std::size_t>(omp_get_num_procs());
  const std::optional<std::size_t> granted = grantThreads(wanted);
  if (const std::size_t threads = granted.value_or(wanted) + 1; threads > 1) {
#pragma omp parallel num_threads(static_cast<int>(threads))
    if (omp_get_thread_num() > 0) own::joinAsWorker();
  }
  threadsStarted(granted.value_or(0));
  std::unique_lock lock(team.mutex);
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
    if (threadRoom().value_or(2) < 2) return;  // the keeper and one sleeper at least
    team.wanted = true;
    team.kept = true;
    try {
      kembrik::Thread([&team] { keep(team); }).detach();
    } catch (const std::system_error&) {  // no thread to be had: the workers spin as they did
    }
  } else if (team.kept.load(std::memory_order_relaxed) &&
             now - team.lastContended.load(std::memory_order_relaxed) > calmBeforeRelease) {
    const std::scoped_lock lock(team.mutex);
    team.wanted = false;
    team.released.notify_all();
  }
}

void prepareSleepersForFork() { sleepingTeam().mutex.lock(); }

void resumeSleepersAfterFork(bool inChild) {
  SleepingTeam& team = sleepingTeam();
  if (inChild) {
    team.wanted = false;
    team.kept = false;
  }
  team.mutex.unlock();
}

}  // namespace quenfold::kembrik
