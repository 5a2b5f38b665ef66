#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <Kembrik/Parallel.hpp>

#include "IdleWorkers.hpp"
#include "OwnThreads.hpp"
#include "ProcessorLoad.hpp"
#include "ProcessorQuota.hpp"

namespace quenfold::kembrik {
namespace {

constinit thread_local std::size_t currentThreadIndex = 0;
/// Whether the calling thread runs the bodies of a loop of several indices on its own, because no other processor was
/// idle. Loops inside it then run serially too, as they would inside a team.
constinit thread_local bool runsLoopAlone = false;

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

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// How often the load is read anew, and over how long it is judged. A reading costs a few tens of microseconds and the
/// system's figures are in hundredths of a second, so loads are judged over a tenth of a second or more. The first
/// reading is taken when a thread first goes to work for the library, and the first judgement waits until it is a
/// hundredth of a second old, so that even the first loops see the load.
constexpr double readingInterval = 0.02;
constexpr double judgedSpan = 0.1;
constexpr double firstSpan = 0.01;

/// The processors that this process may use and that no work but the library's keeps busy, as last judged.
///
/// Busy processors are read per processor, over the set that the process may run on, less the time of the library's
/// own threads; a control group's quota bounds them too, less what the group's other processes use of it. Where the set
/// is the whole machine, the threads of others that are ready to run now bound them as well. Any thread
/// may ask; one takes the reading while the others use the last figure.
class IdleProcessors {
 public:
  double count() {
    const double now = secondsNow();
    if (now - takenAt_.load(std::memory_order_relaxed) < readingInterval) return idle_.load(std::memory_order_relaxed);
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      if (ready_.load(std::memory_order_acquire)) return idle_.load(std::memory_order_relaxed);
      lock.lock();  // the first reading of all
    }
    if (secondsNow() - takenAt_.load(std::memory_order_relaxed) >= readingInterval) judge();
    return idle_.load(std::memory_order_relaxed);
  }

  /// Takes a first reading, if there is none.
  void prime() {
    const std::scoped_lock lock(mutex_);
    if (count_ > 0) return;
    cpus_ = allowedProcessors();
    remember(read());
  }

 private:
  void judge() {
    std::vector<std::size_t> cpus = allowedProcessors();
    if (cpus != cpus_) {
      cpus_ = std::move(cpus);
      count_ = 0;
    }
    LoadReading reading = read();
    if (count_ == 0) remember(reading);
    if (const double age = reading.wall - readings_[(next_ + readings_.size() - count_) % readings_.size()].wall;
        age < firstSpan) {
      std::this_thread::sleep_for(std::chrono::duration<double>(firstSpan - age));
      reading = read();
    }
    // The newest reading that is old enough, else the oldest.
    const LoadReading* earlier = nullptr;
    for (std::size_t back = 1; back <= count_; ++back) {
      earlier = &readings_[(next_ + readings_.size() - back) % readings_.size()];
      if (reading.wall - earlier->wall >= judgedSpan) break;
    }
    remember(reading);
    double idle = reading.busy < 0 ? static_cast<double>(cpus_.size())
                                   : idleProcessors(*earlier, reading, cpus_.size(), quotaProcessors());
    // Busy times over less than the judged span are too coarse to go by where the count of others is at hand.
    if (cpus_.size() == online_)
      idle = reading.wall - earlier->wall < judgedSpan ? idleNow() : std::min(idle, idleNow());
    idle_.store(idle, std::memory_order_relaxed);
    takenAt_.store(reading.wall, std::memory_order_relaxed);
    ready_.store(true, std::memory_order_release);
  }

  /// Where the process may use every processor of the machine, the count of threads of others that are ready to run
  /// now tells of a load sooner than busy times can: the processors less the smaller of the last two counts, so that
  /// a thread that wakes for a moment elsewhere does not shrink the next team.
  double idleNow() {
    const std::optional<std::size_t> runnable = runnableThreads();
    if (!runnable) return static_cast<double>(online_);
    const std::size_t own = runnableAmong(own::threadIds());
    const std::size_t others = *runnable > own ? *runnable - own : 0;
    const std::size_t fewer = std::min(others, std::exchange(othersBefore_, others));
    return fewer < online_ ? static_cast<double>(online_ - fewer) : 0.0;
  }

  LoadReading read() const {
    LoadReading reading;
    reading.wall = secondsNow();
    reading.own = own::processorSeconds();
    reading.busy = busySeconds(cpus_).value_or(-1);
    if (quota_) reading.group = groupUsage(quota_->usage);
    return reading;
  }

  void remember(const LoadReading& reading) {
    readings_[next_] = reading;
    next_ = (next_ + 1) % readings_.size();
    count_ = std::min(count_ + 1, readings_.size());
  }

  [[nodiscard]] std::optional<double> quotaProcessors() const {
    return quota_ ? std::optional(quota_->processors) : std::nullopt;
  }

  /// The processors that the calling thread may run on, in rising order.
  static std::vector<std::size_t> allowedProcessors() {
    std::vector<std::size_t> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
      for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    if (cpus.empty())
      for (long cpu = 0; cpu < std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)); ++cpu)
        cpus.push_back(static_cast<std::size_t>(cpu));
    return cpus;
  }

  std::mutex mutex_;
  const std::size_t online_ = static_cast<std::size_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  std::size_t othersBefore_ = std::numeric_limits<std::size_t>::max();  // so that the first count stands alone
  const std::optional<GroupQuota> quota_ = tightestQuota();
  std::vector<std::size_t> cpus_;
  std::array<LoadReading, 12> readings_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::atomic<double> idle_ = 1;
  std::atomic<double> takenAt_ = -1e300;
  std::atomic<bool> ready_ = false;
};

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
  // Others want the processors where another caller is at work or two of them or more are busy.
  followContention(count > 1 || idle + 2 <= threadCount(), secondsNow());
  const std::size_t share = idle / count + (callers.place < idle % count ? 1 : 0);
  return std::clamp<std::size_t>(share, 1, most);
}

/// Starts a team of `threads`, so that its workers are known as the library's before a third-party library starts its
/// own teams of that size on this thread, which reuse them.
void enlist(std::size_t threads) {
  if (threads <= 1 || omp_in_parallel()) return;
#pragma omp parallel num_threads(static_cast<int>(threads))
  if (omp_get_thread_num() > 0) own::joinAsWorker();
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
  if (runsLoopAlone || omp_in_parallel()) return 1;
  static const std::size_t usable = std::min(static_cast<std::size_t>(omp_get_num_procs()),
                                             processorQuota().value_or(std::numeric_limits<std::size_t>::max()));
  return std::min({usable, static_cast<std::size_t>(omp_get_max_threads()),
                   static_cast<std::size_t>(std::max(1, omp_get_thread_limit()))});
}

std::size_t freeThreadCount() { return shareOf(threadCount()); }

std::size_t threadIndex() { return currentThreadIndex; }

void parallelFor(std::size_t count, FunctionRef<void(std::size_t)> body) {
  const AtWork atWork;
  const std::size_t threads = count > 1 ? freeThreadCount() : 1;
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
  // The team is whole even when there are fewer indices than threads: OpenMP ends and restarts threads whenever the
  // size of its teams changes.
#pragma omp parallel num_threads(static_cast<int>(threads))
  {
    const Membership member(static_cast<std::size_t>(omp_get_thread_num()));
    if (omp_get_thread_num() > 0) own::joinAsWorker();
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
  omp_set_dynamic(0);
  apply(threads);
}

std::size_t ThreadLimit::follow(std::size_t most) {
  const std::size_t threads = shareOf(std::min(most, bound_));
  if (threads != threads_ || !followed_) {
    apply(threads);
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
  own::enterWork();
  static constinit std::atomic<bool> primed = false;
  if (!primed.load(std::memory_order_relaxed) && !primed.exchange(true)) idleProcessors().prime();
}

AtWork::~AtWork() { own::leaveWork(); }

ThreadLimit::~ThreadLimit() {
  omp_set_dynamic(previousDynamic_);
  omp_set_num_threads(previous_);
}

}  // namespace quenfold::kembrik
