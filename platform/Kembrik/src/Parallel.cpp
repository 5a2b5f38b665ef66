#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <omp.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <Kembrik/Parallel.hpp>
#include <Kembrik/Thread.hpp>

#include "IdleProcessors.hpp"
#include "IdleWorkers.hpp"
#include "OwnThreads.hpp"
#include "ProcessorLoad.hpp"
#include "ProcessorQuota.hpp"
#include "ThreadRoom.hpp"

namespace quenfold::kembrik {
namespace {

constinit thread_local std::size_t currentThreadIndex = 0;
/// Whether the calling thread runs the bodies of a loop of several indices on its own, because no other processor was
/// idle. Loops inside it then run serially too, as they would inside a team.
constinit thread_local bool runsLoopAlone = false;
/// The size of the last team of several threads that the calling thread started: OpenMP keeps that many threads, less
/// one, in its pool for the next.
constinit thread_local std::size_t poolSize = 1;
/// Whether the calling thread is the one thread of a forked child that kept its parent's pool: OpenMP would wait
/// forever for the workers of a team of several that the pool had in the parent, which stayed behind, so its loops run
/// serially. Its pool may have been filled by teams that the library does not see (its caller's), so it counts as lost
/// even if the library's were small.
constinit thread_local bool poolLost = false;
/// Whether the calling thread let its pool go as it forked, so that a child starts teams of its own.
constinit thread_local bool poolReleased = false;
/// How many `ThreadLimit`s of the calling thread live.
constinit thread_local int limits = 0;
/// The least `threadCount` that the calling thread was given since it last went to work for the library: while it is at
/// work, the count may shrink but does not grow, so that scratch space that was sized by it stays large enough.
constinit thread_local std::size_t ceiling = std::numeric_limits<std::size_t>::max();

/// Numbers the calling thread for the length of one loop, and says whether it runs a loop of several indices alone.
class Membership {
 public:
  explicit Membership(std::size_t index, bool alone = false)
      : outerIndex_(std::exchange(currentThreadIndex, index)),
        outerAlone_(std::exchange(runsLoopAlone, runsLoopAlone || alone)) {}
  Membership(const Membership&) = delete;
  Membership& operator=(const Membership&) = delete;
  ~Membership() {
    currentThreadIndex = outerIndex_;
    runsLoopAlone = outerAlone_;
  }

 private:
  std::size_t outerIndex_;
  bool outerAlone_;
};

/// How many processors the teams of the calling thread run on; one system call.
std::size_t teamProcessorCount() {
  if (omp_get_num_places() > 0) return teamProcessors().size();
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
  return static_cast<std::size_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

/// OpenMP's most threads for a team where neither the environment nor a thread's caller set it: the number of
/// processors when the process started, as a thread sees it that never set its own, and 0 where the environment set it.
/// The calling thread's cannot tell, since its caller may have set it before the library first asked. Also 0 where no
/// thread could be started to ask, so that the calling thread's setting then holds, whatever it is.
int openMPDefault() {
  const char* threads = std::getenv("OMP_NUM_THREADS");
  if (threads != nullptr && *threads != '\0') return 0;
  int fresh = 0;
  try {
    Thread([&] { fresh = omp_get_max_threads(); }, std::size_t{64} << 10).join();
  } catch (const std::exception&) {
  }
  return fresh;
}

/// The most threads of OpenMP's teams that its settings allow now: what the calling thread's caller or the environment
/// set, if either did. OpenMP's default is the number of processors when the process started, which the library does
/// not keep to when its set grows; a caller's setting that equals it counts as the default.
std::size_t settingsAllow() {
  static const int fromStart = openMPDefault();
  const int allowed = omp_get_max_threads();
  return limits == 0 && allowed == fromStart ? std::numeric_limits<std::size_t>::max()
                                             : static_cast<std::size_t>(std::max(1, allowed));
}

/// The most threads of a team that this thread starts now, where the address space or the number of tasks is limited:
/// those of its pool and as many more as there is room for.
std::size_t teamThatFits(std::size_t threads) {
  if (threads <= poolSize) return threads;
  const std::optional<std::size_t> room = threadRoom();
  return room ? std::min(threads, poolSize + *room) : threads;
}

/// Notes that the calling thread starts a team of `threads`.
void startingTeam(std::size_t threads) {
  if (threads > 1) poolSize = threads;
}

IdleProcessors& idleProcessors() {
  static IdleProcessors idle;
  return idle;
}

/// How many callers have been at work lately, given how many are now: one that leaves work for a moment between two
/// calls still counts for a twentieth of a second, so that the shares of callers that work side by side do not swing.
std::size_t callersLately(std::size_t now) {
  static constinit std::atomic<std::size_t> most = 0;
  static constinit std::atomic<double> since = 0;
  const double time = secondsNow();
  if (now >= most.load(std::memory_order_relaxed) || time - since.load(std::memory_order_relaxed) > 0.05) {
    most.store(now, std::memory_order_relaxed);
    since.store(time, std::memory_order_relaxed);
  }
  return most.load(std::memory_order_relaxed);
}

/// This caller's share of the idle processors, at most `most`: they are shared evenly among the callers at work, and
/// the first get one more of what does not divide evenly.
std::size_t shareOf(std::size_t most, const own::Thread& who = own::self()) {
  if (most <= 1) return 1;
  const auto idle = static_cast<std::size_t>(std::lround(idleProcessors().count()));
  const own::Callers callers = own::callers(who);
  const std::size_t count = std::max(callers.count, callersLately(callers.count));
  // Others want the processors where another caller is at work, two of them or more are busy, or the load is unknown.
  followContention(count > 1 || idle + 2 <= threadCount() || !idleProcessors().knowsLoad(), secondsNow());
  const std::size_t share = idle / count + (callers.place < idle % count ? 1 : 0);
  return std::clamp<std::size_t>(share, 1, most);
}

/// Starts a team of `threads`, so that its workers are known as the library's before a third-party library starts its
/// own teams of that size on this thread, which reuse them.
void enlist(std::size_t threads) {
  if (threads <= 1 || omp_in_parallel()) return;
  const own::Thread* master = &own::self();
  startingTeam(threads);
#pragma omp parallel num_threads(static_cast<int>(threads))
  if (omp_get_thread_num() > 0) own::joinAsWorker(master);
}

/// Waits, a little at a time and for a second at most, until the threads of the process with the system's `ids` have
/// ended.
void awaitEnd(const std::vector<int>& ids) {
  const pid_t process = ::getpid();
  const auto running = [&](int id) { return ::tgkill(process, id, 0) == 0; };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::ranges::any_of(ids, running) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

/// Around a fork, the locks of the load's judgement, of the sleeping team, of the room for threads and of the registry
/// of threads are held, so that the child finds them free; a child forgets the threads that stayed behind.
///
/// First, the forking thread's pool is let go where it is not in a team, so that a child's teams, its caller's own
/// included, start workers of their own instead of waiting for the parent's; the parent's next team starts its workers
/// anew. A pool that a child kept from its parent is kept: OpenMP would wait for its workers to end. OpenMP lets the
/// workers go without waiting for their end, on the way to which they still take locks (the registry's, the
/// allocator's) that a child must not find held; so the fork waits, for a second at most, until those that the library
/// knows as its own have ended.
void prepareFork() {
  if (poolLost) {
    poolReleased = false;
  } else {
    const std::vector<int> workers = own::workerIds(own::self());
    poolReleased = omp_pause_resource(omp_pause_soft, omp_get_initial_device()) == 0;
    if (poolReleased) awaitEnd(workers);
  }
  if (poolReleased) poolSize = 1;
  idleProcessors().lock();
  prepareSleepersForFork();
  prepareRoomForFork();
  own::prepareFork();
}

void resumeInParent() {
  own::resumeAfterFork(false);
  resumeRoomAfterFork(false);
  resumeSleepersAfterFork(false);
  idleProcessors().unlock();
}

void resumeInChild() {
  poolLost = !poolReleased;
  poolSize = 1;
  own::resumeAfterFork(true);
  resumeRoomAfterFork(true);
  resumeSleepersAfterFork(true);
  idleProcessors().unlock();
}

/// The size of the team of at most `threads` that this thread may start now: those of its pool and as many more as it
/// is granted. Where a limit binds, the new threads start here, in a team that does nothing, so that what they take is
/// seen before the room that was granted to them is given back, and the callers that judge the room next do not count
/// on it.
std::size_t growTeam(std::size_t threads) {
  if (threads <= poolSize || omp_in_parallel()) return threads;
  const std::optional<std::size_t> granted = grantThreads(threads - poolSize);
  if (!granted) return threads;
  std::size_t team = poolSize + *granted;
  try {
    if (*granted > 0) enlist(team);
  } catch (const std::bad_alloc&) {  // no memory for the master's record: the team stays as it was
    team = poolSize;
  }
  threadsStarted(*granted);
  return team;
}

void watchForks() {
  static const bool watched = ::pthread_atfork(prepareFork, resumeInParent, resumeInChild) == 0;
  static_cast<void>(watched);
}

/// While it lives, the teams that this thread starts have as many threads as they ask for: OpenMP's dynamic
/// adjustment, which a caller's environment may turn on, is off. Loops that size their scratch for the team that they
/// ask for, as XGBoost's do, would otherwise write past it.
class WholeTeams {
 public:
  WholeTeams() : previous_(omp_get_dynamic() != 0) {
    if (previous_) omp_set_dynamic(0);
  }
  WholeTeams(const WholeTeams&) = delete;
  WholeTeams& operator=(const WholeTeams&) = delete;
  ~WholeTeams() {
    if (previous_) omp_set_dynamic(1);
  }

 private:
  bool previous_;
};

}  // namespace

std::size_t threadCount() {
  if (runsLoopAlone || poolLost || omp_in_parallel()) return 1;
  static const std::size_t quota = processorQuota().value_or(std::numeric_limits<std::size_t>::max());
  const std::size_t count = std::min(
      {teamProcessorCount(), quota, settingsAllow(), static_cast<std::size_t>(std::max(1, omp_get_thread_limit()))});
  const std::size_t fresh = std::max<std::size_t>(1, teamThatFits(count));
  if (!own::atWork()) {
    ceiling = std::numeric_limits<std::size_t>::max();
    return fresh;
  }
  ceiling = std::min(ceiling, fresh);
  return ceiling;
}

std::size_t freeThreadCount() { return shareOf(threadCount()); }

std::size_t threadIndex() { return currentThreadIndex; }

void parallelFor(std::size_t count, FunctionRef<void(std::size_t)> body) {
  const AtWork atWork;
  const std::size_t threads = count > 1 ? growTeam(freeThreadCount()) : 1;
  if (threads == 1) {
    const Membership alone(0, count > 1);
    for (std::size_t index = 0; index < count; ++index) body(index);
    return;
  }

  std::atomic<std::size_t> next = 0;
  std::mutex failureMutex;
  std::size_t failedIndex = count;
  std::exception_ptr failure;
  const WholeTeams whole;
  const own::Thread* master = &own::self();
  startingTeam(threads);
  // The team is whole even when there are fewer indices than threads: OpenMP ends and restarts threads whenever the
  // size of its teams changes.
#pragma omp parallel num_threads(static_cast<int>(threads))
  {
    const Membership member(static_cast<std::size_t>(omp_get_thread_num()));
    if (omp_get_thread_num() > 0) own::joinAsWorker(master);
    for (std::size_t index; (index = next++) < count;) {
      try {
        body(index);
      } catch (...) {
        next = count;
        const std::scoped_lock lock(failureMutex);
        if (index < failedIndex) {
          failedIndex = index;
          failure = std::current_exception();
        }
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void parallelBlocks(std::size_t count, std::size_t blockSize, FunctionRef<void(std::size_t, std::size_t)> body) {
  assert(blockSize > 0);
  parallelFor(blockCount(count, blockSize),
              [&](std::size_t block) { body(block * blockSize, std::min(count, (block + 1) * blockSize)); });
}

ThreadLimit::ThreadLimit(std::size_t threads)
    : previous_(omp_get_max_threads()), previousDynamic_(omp_get_dynamic()), bound_(threadCount()) {
  watchForks();
  ++limits;
  omp_set_dynamic(0);
  apply(threads);
  // Where a limit binds, the pool is filled here, where the room is granted, before a third-party library starts its
  // own teams.
  if (threads_ > poolSize) apply(growTeam(threads_));
}

std::size_t ThreadLimit::follow(std::size_t most) {
  const std::size_t threads = teamThatFits(shareOf(std::min(most, bound_)));
  if (threads != threads_ || !followed_) {
    apply(growTeam(threads));
    enlist(threads_);
    followed_ = true;
  }
  return threads_;
}

void ThreadLimit::apply(std::size_t threads) {
  threads_ = std::clamp<std::size_t>(threads, 1, bound_);
  omp_set_num_threads(static_cast<int>(threads_));
}

Turns::Turns(std::size_t most) : most_(std::max<std::size_t>(most, 1)), caller_(&own::self()) { own::enterWork(); }

Turns::~Turns() { own::leaveWork(); }

void enlistAsWorker() { own::joinAsWorker(); }

void Turns::take() {
  const std::size_t most = std::min(most_, threadCount());
  std::unique_lock lock(mutex_);
  // Waits a little at a time, so as to follow the load.
  while (taken_ > 0 && taken_ >= shareOf(most, *caller_)) given_.wait_for(lock, std::chrono::milliseconds(10));
  ++taken_;
}

void Turns::give() {
  {
    const std::scoped_lock lock(mutex_);
    --taken_;
  }
  given_.notify_one();
}

AtWork::AtWork() {
  if (!own::atWork()) ceiling = std::numeric_limits<std::size_t>::max();  // the processors are judged anew
  own::enterWork();
  static constinit std::atomic<bool> primed = false;
  if (!primed.load(std::memory_order_relaxed) && !primed.exchange(true)) {
    watchForks();
    idleProcessors().prime();
  }
}

AtWork::~AtWork() { own::leaveWork(); }

ThreadLimit::~ThreadLimit() {
  --limits;
  omp_set_dynamic(previousDynamic_);
  omp_set_num_threads(previous_);
}

}  // namespace quenfold::kembrik
