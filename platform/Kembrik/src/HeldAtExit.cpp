/*
 * Makes the exit of the process wait for guarded calls under way, and holds back those that begin
 * later.
 */
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <unistd.h>

#include <Kembrik/HeldAtExit.hpp>

namespace quenfold::kembrik {
namespace {

std::atomic<int> callsUnderWay = 0;
std::atomic<bool> isEnding = false;

void waitForCalls() {
  isEnding = true;
  while (callsUnderWay != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

HeldAtExit::HeldAtExit(std::once_flag& kind) : kind_(kind) {
  // Counting before testing the flag ensures that the exit handler sees this call or this call
  // sees the flag.
  ++callsUnderWay;
  if (!isEnding) return;
  --callsUnderWay;
  while (true) ::pause();  // the process ends while this thread waits
}

HeldAtExit::~HeldAtExit() {
  std::call_once(kind_, [] { std::atexit(waitForCalls); });
  --callsUnderWay;
}

}  // namespace quenfold::kembrik
