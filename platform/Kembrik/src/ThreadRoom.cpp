#include "ThreadRoom.hpp"

#include <algorithm>
#include <mutex>

#include "AddressSpace.hpp"
#include "OwnThreads.hpp"
#include "TaskLimits.hpp"

namespace quenfold::kembrik {
namespace {

struct Ledger {
  std::mutex mutex;
  std::size_t granted = 0;  // threads granted that do not run yet
};

/// Never destroyed: threads may start and end after the process's static objects are gone.
Ledger& ledger() {
  static Ledger* const ledger = new Ledger;
  return *ledger;
}

/// The room, with `granted` threads that do not run yet.
std::optional<std::size_t> roomWith(std::size_t granted) {
  std::optional<std::size_t> room;
  if (const std::optional<AddressSpaceUse> use = addressSpaceUse()) {
    // The library's workers, which run already, are part of what is taken; they and those granted together keep to
    // half of what the rest leaves.
    const std::size_t ahead = (own::workerCount() + 2 * granted) * bytesPerThread();
    room = threadsThatFit(use->limit, use->taken + ahead);
  }
  if (const std::optional<std::size_t> tasks = tasksLeft()) {
    const std::size_t left = *tasks > granted ? *tasks - granted : 0;
    room = std::min(room.value_or(left), left);
  }
  return room;
}

}  // namespace

std::optional<std::size_t> threadRoom() {
  Ledger& book = ledger();
  const std::scoped_lock lock(book.mutex);
  return roomWith(book.granted);
}

std::optional<std::size_t> grantThreads(std::size_t wanted) {
  Ledger& book = ledger();
  const std::scoped_lock lock(book.mutex);
  const std::optional<std::size_t> room = roomWith(book.granted);
  if (!room) return std::nullopt;
  const std::size_t granted = std::min(wanted, *room);
  book.granted += granted;
  return granted;
}

void threadsStarted(std::size_t count) {
  if (count == 0) return;
  Ledger& book = ledger();
  const std::scoped_lock lock(book.mutex);
  book.granted -= std::min(book.granted, count);
}

void prepareRoomForFork() { ledger().mutex.lock(); }

void resumeRoomAfterFork(bool inChild) {
  Ledger& book = ledger();
  if (inChild) book.granted = 0;
  book.mutex.unlock();
}

}  // namespace quenfold::kembrik
