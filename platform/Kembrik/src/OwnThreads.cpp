#include "OwnThreads.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace quenfold::kembrik::own {
namespace {

double secondsOn(clockid_t clock) {
  timespec time{};
  if (::clock_gettime(clock, &time) != 0) return 0;
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

}  // namespace

/// What is known of one thread. Only its own thread changes `slot`, and `atWork` but at its end.
struct Thread {
  clockid_t clock{};
  int id = 0;
  double counted = 0;  // its processor time when it was last summed, under the registry's lock
  std::atomic<bool> worker = false;
  std::atomic<bool> atWork = false;
  std::atomic<bool> workedSinceSum = false;
  std::atomic<int> slot = -1;
  std::atomic<const Thread*> master = nullptr;  // for a worker of a team, the thread whose team it is in
};

namespace {

/// Whether a thread does the library's work now: a caller at work, one of the library's own workers, or a worker of a
/// team whose master is at work or was since the last sum. A worker of a caller's team that the caller uses for its own
/// loops between calls of the library is load then.
bool isOwn(const Thread& record) {
  if (record.atWork.load(std::memory_order_relaxed)) return true;
  if (!record.worker.load(std::memory_order_relaxed)) return false;
  const Thread* master = record.master.load(std::memory_order_relaxed);
  return master == nullptr || master->atWork.load(std::memory_order_relaxed) ||
         master->workedSinceSum.load(std::memory_order_relaxed);
}

/// Every thread that has done the library's work and still runs, and the time that those that ended had used. It is
/// never destroyed, since threads may end after the static objects of the process are gone.
class Registry {
 public:
  void add(Thread& record) {
    const std::scoped_lock lock(mutex_);
    record.counted = secondsOn(record.clock);
    records_.push_back(&record);
  }

  void remove(Thread& record) {
    const std::scoped_lock lock(mutex_);
    count(record, isOwn(record));
    std::erase(records_, &record);
  }

  double sum() {
    const std::scoped_lock lock(mutex_);
    // Whose time is the library's is judged before any flag is reset, since a worker's depends on its master's.
    owned_.resize(records_.size());
    for (std::size_t index = 0; index < records_.size(); ++index) owned_[index] = isOwn(*records_[index]);
    for (std::size_t index = 0; index < records_.size(); ++index) count(*records_[index], owned_[index] != 0);
    return total_;
  }

  std::vector<int> ownIds() {
    std::vector<int> ids;
    const std::scoped_lock lock(mutex_);
    for (const Thread* record : records_)
      if (isOwn(*record)) ids.push_back(record->id);
    return ids;
  }

  std::vector<int> workerIds(const Thread* master) {
    std::vector<int> ids;
    const std::scoped_lock lock(mutex_);
    for (const Thread* record : records_)
      if (record->worker.load(std::memory_order_relaxed) && record->master.load(std::memory_order_relaxed) == master)
        ids.push_back(record->id);
    return ids;
  }

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  /// In a forked child, whose one thread is `survivor` (if it is known) under a new id and with a clock of its own.
  void keepOnly(Thread* survivor) {
    std::erase_if(records_, [&](const Thread* record) { return record != survivor; });
    if (survivor == nullptr) return;
    survivor->id = static_cast<int>(::gettid());
    if (::pthread_getcpuclockid(::pthread_self(), &survivor->clock) != 0) {
      records_.clear();
      return;
    }
    survivor->counted = secondsOn(survivor->clock);
  }

 private:
  void count(Thread& record, bool ownNow) {
    const double now = secondsOn(record.clock);
    const bool atWork = record.atWork.load(std::memory_order_relaxed);
    const bool own = record.workedSinceSum.exchange(atWork, std::memory_order_relaxed) || ownNow;
    if (own) total_ += std::max(0.0, now - record.counted);
    record.counted = std::max(record.counted, now);
  }

  std::mutex mutex_;
  std::vector<Thread*> records_;
  std::vector<char> owned_;
  double total_ = 0;
};

Registry& registry() {
  static Registry& registry = *new Registry;
  return registry;
}

/// The callers that have been at work: the first 64 keep a slot for the rest of their life, the rest are counted while
/// at work.
constinit std::atomic<std::uint64_t> slots = 0;
constinit std::array<std::atomic<const Thread*>, 64> owners{};
constinit std::atomic<std::size_t> unslotted = 0;

void takeSlot(Thread& record) {
  std::uint64_t taken = slots.load();
  while (~taken != 0 && !slots.compare_exchange_weak(taken, taken | (taken + 1))) {
  }
  if (~taken == 0) return;
  const int slot = std::countr_one(taken);
  owners[static_cast<std::size_t>(slot)].store(&record);
  record.slot.store(slot, std::memory_order_relaxed);
}

void releaseSlot(Thread& record) {
  const int slot = record.slot.exchange(-1);
  if (slot < 0) return;
  owners[static_cast<std::size_t>(slot)].store(nullptr);
  slots &= ~(std::uint64_t{1} << slot);
}

/// The calling thread's record, made on first use and removed when the thread ends. Marking work is on the path of
/// every call of the core's interface, so the thread's own variables are reached directly.
[[gnu::tls_model("initial-exec")]] constinit thread_local Thread* current = nullptr;
[[gnu::tls_model("initial-exec")]] constinit thread_local int depth = 0;

/// Records of threads that ended, for new threads to take. Records are never freed, so that a caller's share may still
/// read one whose thread has just ended.
class Spares {
 public:
  Thread& take() {
    const std::scoped_lock lock(mutex_);
    if (spares_.empty()) return *new Thread;
    Thread& record = *spares_.back();
    spares_.pop_back();
    record.worker = false;
    record.master = nullptr;
    record.workedSinceSum = false;
    return record;
  }
  void give(Thread& record) {
    const std::scoped_lock lock(mutex_);
    spares_.push_back(&record);
  }
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
  std::vector<Thread*> spares_;
};

Spares& spares() {
  static Spares& spares = *new Spares;
  return spares;
}

constinit std::atomic<std::size_t> workers = 0;

/// A thread's record while it runs. It is let go by a key's destructor rather than by that of a thread-local object,
/// since the C library ends the process where it has no memory to note the latter; a key of the first few needs none.
struct Entry {
  Thread* record;
  bool added;
};

void endEntry(void* data) {
  const auto* entry = static_cast<const Entry*>(data);
  Thread& record = *entry->record;
  current = nullptr;
  if (record.atWork.exchange(false) && record.slot < 0) --unslotted;
  if (record.worker.load(std::memory_order_relaxed)) --workers;
  releaseSlot(record);
  if (entry->added) registry().remove(record);
  try {
    spares().give(record);
  } catch (...) {  // memory ran out: the record is not reused
  }
  delete entry;
}

pthread_key_t entryKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made{};
    if (const int code = ::pthread_key_create(&made, endEntry); code != 0)
      throw std::system_error(code, std::generic_category(), "The threads of the library cannot be followed");
    return made;
  }();
  return key;
}

/// Throws `std::bad_alloc` where memory runs out for the record, and leaves nothing behind.
Thread& mine() {
  if (current != nullptr) return *current;
  const pthread_key_t key = entryKey();
  auto entry = std::make_unique<Entry>();
  Thread& record = spares().take();
  entry->record = &record;
  entry->added = ::pthread_getcpuclockid(::pthread_self(), &record.clock) == 0;
  record.id = static_cast<int>(::gettid());
  try {
    if (entry->added) registry().add(record);
  } catch (...) {
    spares().give(record);
    throw;
  }
  if (::pthread_setspecific(key, entry.get()) != 0) {
    if (entry->added) registry().remove(record);
    spares().give(record);
    throw std::bad_alloc();
  }
  static_cast<void>(entry.release());  // the key's destructor owns it now
  current = &record;
  return record;
}

}  // namespace

void joinAsWorker(const Thread* master) noexcept {
  static constinit thread_local const Thread* joined = nullptr;
  static constinit thread_local bool hasJoined = false;
  if (hasJoined && joined == master) return;
  Thread* record = nullptr;
  try {
    record = &mine();
  } catch (...) {  // memory ran out: the thread's time counts as load until it joins
    return;
  }
  hasJoined = true;
  joined = master;
  record->master.store(master, std::memory_order_relaxed);
  if (!record->worker.exchange(true, std::memory_order_relaxed)) ++workers;
}

std::size_t workerCount() { return workers.load(std::memory_order_relaxed); }

void enterWork() {
  if (depth > 0) {
    ++depth;
    return;
  }
  Thread& record = mine();  // where it throws, the thread is not at work
  ++depth;
  if (record.worker.load(std::memory_order_relaxed)) return;
  if (record.slot.load(std::memory_order_relaxed) < 0) takeSlot(record);
  if (record.slot.load(std::memory_order_relaxed) < 0) ++unslotted;
  record.workedSinceSum.store(true, std::memory_order_relaxed);
  record.atWork.store(true, std::memory_order_release);
}

void leaveWork() {
  if (--depth > 0 || current == nullptr) return;
  Thread& record = *current;
  if (record.worker.load(std::memory_order_relaxed)) return;
  record.atWork.store(false, std::memory_order_release);
  if (record.slot.load(std::memory_order_relaxed) < 0) --unslotted;
}

bool atWork() { return depth > 0; }

const Thread& self() { return mine(); }

Callers callers() { return callers(mine()); }

Callers callers(const Thread& who) {
  std::size_t count = unslotted.load(std::memory_order_relaxed);
  std::size_t place = 0;
  const int slot = who.slot.load(std::memory_order_relaxed);
  for (std::uint64_t taken = slots.load(std::memory_order_relaxed); taken != 0; taken &= taken - 1) {
    const int index = std::countr_zero(taken);
    const Thread* owner = owners[static_cast<std::size_t>(index)].load(std::memory_order_acquire);
    if (owner == nullptr || !owner->atWork.load(std::memory_order_acquire)) continue;
    ++count;
    place += index < slot;
  }
  if (!who.atWork.load(std::memory_order_relaxed) || who.worker.load(std::memory_order_relaxed))
    return {count + 1, count};
  count = std::max<std::size_t>(count, 1);
  return {count, slot < 0 ? count - 1 : std::min(place, count - 1)};
}

double processorSeconds() { return registry().sum(); }

std::vector<int> threadIds() { return registry().ownIds(); }

std::vector<int> workerIds(const Thread& master) { return registry().workerIds(&master); }

void prepareFork() {
  spares().lock();
  registry().lock();
}

void resumeAfterFork(bool inChild) {
  if (inChild) {
    Thread* survivor = current;
    registry().keepOnly(survivor);
    const int slot = survivor != nullptr ? survivor->slot.load() : -1;
    for (std::size_t index = 0; index < owners.size(); ++index)
      if (std::cmp_not_equal(index, slot)) owners[index].store(nullptr);
    slots.store(slot < 0 ? 0 : std::uint64_t{1} << slot);
    unslotted.store(survivor != nullptr && slot < 0 && survivor->atWork.load() ? 1 : 0);
    workers.store(survivor != nullptr && survivor->worker.load() ? 1 : 0);
  }
  registry().unlock();
  spares().unlock();
}

}  // namespace quenfold::kembrik::own
