#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include <systemd/sd-bus.h>

#include <Hardolin/PowerManagement.hpp>

namespace quenfold {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// How long the login manager has to answer, connecting included. One that is well takes a few milliseconds.
constexpr auto patience = 100ms;

/// The login manager's reply. It holds the descriptor that keeps the inhibitor in force until it is closed.
using Inhibitor = std::unique_ptr<sd_bus_message, decltype([](sd_bus_message* reply) { sd_bus_message_unref(reply); })>;

// Closed without flushing, which would wait for a bus that does not answer.
using Bus = std::unique_ptr<sd_bus, decltype([](sd_bus* bus) { sd_bus_close_unref(bus); })>;

int keepReply(sd_bus_message* reply, void* inhibitor, sd_bus_error*) {
  static_cast<Inhibitor*>(inhibitor)->reset(sd_bus_message_ref(reply));
  return 0;
}

/// Null if nobody answers in time. A refusal is a reply that holds nothing.
Inhibitor inhibitIdling(const std::string& reason) {
  sd_bus* opened = nullptr;
  if (sd_bus_open_system(&opened) < 0) return nullptr;
  const Bus bus(opened);

  // A synchronous call would wait for the connection without any limit of ours.
  Inhibitor inhibitor;
  if (sd_bus_call_method_async(bus.get(), nullptr, "org.freedesktop.login1", "/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager", "Inhibit", keepReply, &inhibitor, "ssss", "idle",
                               program_invocation_short_name, reason.c_str(), "block") < 0)
    return nullptr;
  for (const auto deadline = Clock::now() + patience; !inhibitor;) {
    const auto microsecondsLeft = (deadline - Clock::now()) / 1us;
    const int progress = sd_bus_process(bus.get(), nullptr);
    if (progress < 0 || microsecondsLeft <= 0) break;
    if (progress > 0) continue;
    // A signal that the caller handles ends a wait early, whatever its flags say: the wait goes on to the deadline.
    const int waited = sd_bus_wait(bus.get(), static_cast<std::uint64_t>(microsecondsLeft));
    if (waited < 0 && waited != -EINTR) break;
  }
  return inhibitor;
}

struct Assertions {
  std::mutex mutex;
  std::map<HDPMAssertionID, Inhibitor> held;
  HDPMAssertionID last = 0;
};

Assertions& assertions() {
  static Assertions all;
  return all;
}

}  // namespace

HDReturn HDPMAssertionCreateWithName(std::string_view type, std::uint32_t level, const std::string& name,
                                     HDPMAssertionID* identifier) {
  const bool isOn = level == kHDPMAssertionLevelOn;
  if (type != kHDPMAssertionTypePreventUserIdleSystemSleep || !(isOn || level == kHDPMAssertionLevelOff) || !identifier)
    return EINVAL;
  Inhibitor inhibitor = isOn ? inhibitIdling(name) : nullptr;

  auto& [mutex, held, last] = assertions();
  const std::scoped_lock lock(mutex);
  do ++last;
  while (last == 0 || held.contains(last));
  held.emplace(last, std::move(inhibitor));
  *identifier = last;
  return kHDReturnSuccess;
}

HDReturn HDPMAssertionRelease(HDPMAssertionID identifier) {
  const std::scoped_lock lock(assertions().mutex);
  return assertions().held.erase(identifier) == 1 ? kHDReturnSuccess : ENOENT;
}

}  // namespace quenfold
