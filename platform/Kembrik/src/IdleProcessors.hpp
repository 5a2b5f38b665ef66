#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/sysinfo.h>
#include <unistd.h>

#include "OwnThreads.hpp"
#include "ProcessorLoad.hpp"
#include "ProcessorQuota.hpp"

namespace quenfold::kembrik {

/// Seconds from some fixed start.
inline double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// How often the load is read anew, and over how long it is judged. A reading costs a few tens of microseconds and the
/// system's figures are in hundredths of a second, so loads are judged over a tenth of a second or more. The first
/// reading is taken when a thread first goes to work for the library, and the first judgement waits until it is a
/// hundredth of a second old, so that even the first loops see the load.
inline constexpr double readingInterval = 0.02;
inline constexpr double judgedSpan = 0.1;
inline constexpr double firstSpan = 0.01;

/// The processors that this process may use and that no work but the library's keeps busy, as last judged.
///
/// Busy processors are read per processor, over the set that the process may run on, less the time of the library's
/// own threads; a control group's quota bounds them too, less what the group's other processes use of it. Where the set
/// is the whole machine, the threads of others that are ready to run now bound them as well. Any thread
/// may ask; one takes the reading while the others use the last figure.
class IdleProcessors {
 public:
  /// Reads the system's figures under `root`, the folder that holds "proc".
  explicit IdleProcessors(std::string root = "/") : root_(std::move(root)), quota_(tightestQuota(root_)) {}

  /// The idle processors; waits for a first reading that is old enough, as the class says.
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

  /// Whether the last judgement read the system's figures. Where it could not, it went by the system's load average
  /// over the last minute, and the processors are to count as wanted by others: nothing says that they are not.
  [[nodiscard]] bool knowsLoad() const { return known_.load(std::memory_order_relaxed); }

  /// Held while the process forks.
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  /// Takes a first reading, if there is none.
  void prime() {
    const std::scoped_lock lock(mutex_);
    if (count_ > 0) return;
    cpus_ = teamProcessors();
    remember(read());
  }

 private:
  void judge() {
    std::vector<std::size_t> cpus = teamProcessors();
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
    const std::optional<double> idleNow = cpus_.size() == online_ ? this->idleNow() : std::nullopt;
    double idle = 0;
    if (reading.busy >= 0) {
      idle = idleProcessors(*earlier, reading, cpus_.size(), quotaProcessors());
      // Busy times over less than the judged span are too coarse to go by where the count of others is at hand.
      if (idleNow) idle = reading.wall - earlier->wall < judgedSpan ? *idleNow : std::min(idle, *idleNow);
    } else if (idleNow) {
      idle = *idleNow;
    } else {
      idle = fromLoadAverage(*earlier, reading);
    }
    known_.store(reading.busy >= 0 || idleNow, std::memory_order_relaxed);
    idle_.store(idle, std::memory_order_relaxed);
    takenAt_.store(reading.wall, std::memory_order_relaxed);
    ready_.store(true, std::memory_order_release);
  }

  /// Where the process may use every processor of the machine, the count of threads of others that are ready to run
  /// now tells of a load sooner than busy times can: the processors less the smaller of the last two counts, so that
  /// a thread that wakes for a moment elsewhere does not shrink the next team.
  std::optional<double> idleNow() {
    const std::optional<std::size_t> runnable = runnableThreads(root_);
    if (!runnable) return std::nullopt;
    const std::size_t own = runnableAmong(own::threadIds(), root_);
    const std::size_t others = *runnable > own ? *runnable - own : 0;
    const std::size_t fewer = std::min(others, std::exchange(othersBefore_, others));
    return fewer < online_ ? static_cast<double>(online_ - fewer) : 0.0;
  }

  /// Where the system's figures cannot be read: the processors less the system's load average over the last minute,
  /// of which the library's own threads had their part; half the processors if even that is unknown.
  [[nodiscard]] double fromLoadAverage(const LoadReading& earlier, const LoadReading& later) const {
    const auto total = static_cast<double>(cpus_.size());
    struct sysinfo system{};
    if (::sysinfo(&system) != 0) return std::max(1.0, total / 2);
    const double span = later.wall - earlier.wall;
    const double own = span > 0 ? std::max(0.0, later.own - earlier.own) / span : 0.0;
    const double load = static_cast<double>(system.loads[0]) / static_cast<double>(1U << SI_LOAD_SHIFT);
    return std::clamp(total - std::max(0.0, load - own), 0.0, total);
  }

  LoadReading read() const {
    LoadReading reading;
    reading.wall = secondsNow();
    reading.own = own::processorSeconds();
    reading.busy = busySeconds(cpus_, root_).value_or(-1);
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

  const std::string root_;
  std::mutex mutex_;
  const std::size_t online_ = static_cast<std::size_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  std::size_t othersBefore_ = std::numeric_limits<std::size_t>::max();  // so that the first count stands alone
  const std::optional<GroupQuota> quota_;
  std::vector<std::size_t> cpus_;
  std::array<LoadReading, 12> readings_{};
  std::size_t next_ = 0;
  std::size_t count_ = 0;
  std::atomic<double> idle_ = 1;
  std::atomic<double> takenAt_ = -1e300;
  std::atomic<bool> ready_ = false;
  std::atomic<bool> known_ = true;
};

}  // namespace quenfold::kembrik
