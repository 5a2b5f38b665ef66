#include "OwnThreads.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <vector>

#include <pthread.h>

namespace quenfold::kembrik::own {
namespace {

double secondsOn(clockid_t clock) {
  timespec time{};
  if (::clock_gettime(clock, &time) != 0) return 0;
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

}  // namespace

/// What is known of one thread. Only its own thread changes `depth` and `slot`.
struct Thread {
  clockid_t clock{};
  double counted = 0;  // its processor time when it was last summed, under the registry's lock
  std::atomic<bool> worker = false;
  std::atomic<bool> atWork = false;
  std::atomic<bool> workedSinceSum = false;
  int depth = 0;
  std::atomic<int> slot = -1;
};

namespace {

using Record = Thread;

/// Every thread that has done the library's work and still runs, and the time that those that ended had used. It is
/// never destroyed, since threads may end after the static objects of the process are gone.
class Registry {
 public:
  void add(Record& record) {
    const std::scoped_lock lock(mutex_);
    record.counted = secondsOn(record.clock);
    records_.push_back(&record);
  }

  void remove(Record& record) {
    const std::scoped_lock lock(mutex_);
    count(record);
    std::erase(records_, &record);
  }

  double sum() {
    const std::scoped_lock lock(mutex_);
    for (Record* record : records_) count(*record);
    return total_;
  }

 private:
  void count(Record& record) {
    const double now = secondsOn(record.clock);
    const bool own = record.worker || record.atWork || record.workedSinceSum.exchange(record.atWork);
    if (own) total_ += std::max(0.0, now - record.counted);
    record.counted = std::max(record.counted, now);
  }

  std::mutex mutex_;
  std::vector<Record*> records_;
  double total_ = 0;
};

Registry& registry() {
  static Registry& registry = *new Registry;
  return registry;
}

/// The calling thread's record, made on first use and removed when the thread ends.
Record& mine() {
  struct Entry {
    Entry() : added(::pthread_getcpuclockid(::pthread_self(), &record.clock) == 0) {
      if (added) registry().add(record);
    }
    ~Entry() {
      if (added) registry().remove(record);
    }
    Record record;
    bool added;
  };
  static thread_local Entry entry;
  return entry.record;
}

/// The callers at work: one bit for each of the first 64, and a count of those beyond.
constinit std::atomic<std::uint64_t> slots = 0;
constinit std::atomic<std::size_t> unslotted = 0;

}  // namespace

void joinAsWorker() {
  static thread_local bool joined = false;
  if (joined) return;
  joined = true;
  mine().worker = true;
}

void enterWork() {
  Record& record = mine();
  if (record.depth++ > 0 || record.worker) return;
  std::uint64_t taken = slots.load();
  while (~taken != 0 && !slots.compare_exchange_weak(taken, taken | (taken + 1))) {
  }
  if (~taken == 0)
    ++unslotted;
  else
    record.slot = std::countr_one(taken);
  record.workedSinceSum = true;
  record.atWork = true;
}

void leaveWork() {
  Record& record = mine();
  if (--record.depth > 0 || record.worker) return;
  record.atWork = false;
  if (const int slot = record.slot.exchange(-1); slot < 0)
    --unslotted;
  else
    slots &= ~(std::uint64_t{1} << slot);
}

const Thread& self() { return mine(); }

Callers callers() { return callers(mine()); }

Callers callers(const Thread& who) {
  const std::uint64_t taken = slots.load(std::memory_order_relaxed);
  const std::size_t count = static_cast<std::size_t>(std::popcount(taken)) + unslotted.load(std::memory_order_relaxed);
  const int slot = who.slot.load(std::memory_order_relaxed);
  if (!who.atWork || who.worker) return {count + 1, count};
  if (slot < 0) return {std::max<std::size_t>(count, 1), std::max<std::size_t>(count, 1) - 1};
  const std::uint64_t below = (std::uint64_t{1} << slot) - 1;
  return {std::max<std::size_t>(count, 1), static_cast<std::size_t>(std::popcount(taken & below))};
}

double processorSeconds() { return registry().sum(); }

}  // namespace quenfold::kembrik::own
