/*
 * Checks that power assertions are logged, released once, and tied to an inhibitor of the login
 * manager where one answers. The tests point DBUS_SYSTEM_BUS_ADDRESS at a socket in a temporary
 * folder, behind which there is either silence or a small sd-bus server on a thread of its own.
 * That server keeps the read end of a pipe and sends the write end to the caller, so a hang-up on
 * the pipe shows that the caller let go.
 */
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <Kembrik/Log.hpp>

#include <quenfold/Utilities/_PowerUtilities.hpp>

#include "Support/CallersTimer.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using namespace std::chrono_literals;

/// A system bus at `folder`/bus, for as long as it lives, on which a login manager answers the first call for an
/// inhibitor after `delay`, with a descriptor whose other end it keeps.
class SlowLoginManager {
 public:
  SlowLoginManager(const test::TemporaryFolder& folder, std::chrono::milliseconds delay) : delay_(delay) {
    // The address starts zeroed and the copy leaves out the last byte, so the path stays
    // terminated.
    sockaddr_un address{.sun_family = AF_UNIX};
    (folder / "bus").copy(address.sun_path, sizeof address.sun_path - 1);
    // The socket listens before the address is published and the thread starts, so a caller can
    // connect even before accept4 runs.
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
      ADD_FAILURE() << "No socket at " << address.sun_path;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + address.sun_path).c_str(), 1);
    server_ = std::thread([this] { serve(); });
  }
  SlowLoginManager(const SlowLoginManager&) = delete;
  SlowLoginManager& operator=(const SlowLoginManager&) = delete;
  ~SlowLoginManager() {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Joining comes before the descriptors are closed, as the thread still uses them;
    // inhibitorIsHeld may have joined already.
    if (server_.joinable()) server_.join();
    close(listener_);
    if (kept_ >= 0) close(kept_);
  }

  /// Waits until it has answered, or the caller has gone, and says whether the caller still holds the inhibitor.
  bool inhibitorIsHeld() {
    // The join also makes kept_ readable here without a lock, since the thread that writes it has
    // ended.
    if (server_.joinable()) server_.join();
    pollfd end{.fd = kept_, .events = POLLIN};
    // Nothing is ever written to the pipe, so with no waiting poll gives 0 while a write end is
    // open, and 1 for the hang-up once the last one is closed.
    return kept_ >= 0 && poll(&end, 1, 0) == 0;
  }

 private:
  void serve() {
    // Waits until a caller connects, so a test has to create an assertion before it asks about the
    // inhibitor.
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    sd_bus* bus = nullptr;
    sd_id128_t id;
    if (connection < 0 || sd_bus_new(&bus) < 0 || sd_id128_randomize(&id) < 0) return;
    sd_bus_set_fd(bus, connection, connection);
    sd_bus_set_server(bus, 1, id);
    // Both sides must agree on passing descriptors before the bus starts, or the reply could not
    // carry the pipe's end.
    sd_bus_negotiate_fds(bus, 1);
    sd_bus_add_filter(bus, nullptr, &SlowLoginManager::answer, this);
    if (sd_bus_start(bus) >= 0) {
      // Until it has answered or the caller has closed the connection; a second at most.
      for (const auto deadline = std::chrono::steady_clock::now() + 1s;
           !answered_ && std::chrono::steady_clock::now() < deadline;) {
        const int progress = sd_bus_process(bus, nullptr);
        if (progress < 0) break;
        // The wait is in microseconds, so the deadline is looked at again at least about every 10
        // ms.
        if (progress == 0) sd_bus_wait(bus, 10'000);
      }
      // Sends what is still queued, so that the reply is not lost when the connection closes.
      sd_bus_flush(bus);
    }
    sd_bus_close_unref(bus);
  }

  // Filters each incoming message: a positive result means it was handled, 0 passes it on. A
  // client's first call on a bus is Hello, which must get a unique name before Inhibit can follow.
  static int answer(sd_bus_message* call, void* self, sd_bus_error*) {
    auto& manager = *static_cast<SlowLoginManager*>(self);
    if (sd_bus_message_is_method_call(call, "org.freedesktop.DBus", "Hello"))
      return sd_bus_reply_method_return(call, "s", ":1.1") >= 0;
    if (!sd_bus_message_is_method_call(call, "org.freedesktop.login1.Manager", "Inhibit")) return 0;
    std::this_thread::sleep_for(manager.delay_);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -errno;
    manager.kept_ = ends[0];
    sd_bus_reply_method_return(call, "h", ends[1]);
    // The message holds its own duplicate. Without this close, a write end would stay open here
    // and the pipe would never hang up.
    close(ends[1]);
    manager.answered_ = true;
    return 1;
  }

  std::chrono::milliseconds delay_;
  int listener_ = -1;
  int kept_ = -1;
  // Used on the server thread alone, so it needs no lock.
  bool answered_ = false;
  std::thread server_;
};

TEST(PowerAssertion, IsLoggedAndReleasedOnce) {
  const KBLogCapture capture;
  const std::uint32_t assertion = _PowerUtilities::createPowerAssertion();
  EXPECT_TRUE(_PowerUtilities::endPowerAssertion(assertion));
  // 0 stands for no assertion: ending it returns false and, as the exact log below shows, records
  // nothing.
  EXPECT_FALSE(_PowerUtilities::endPowerAssertion(0));

  std::string texts;
  for (const KBLogRecord& record : capture.records()) texts += record.text + "|";
  const std::string number = std::to_string(assertion);
  // The bars separate records: one for the creation and two for the release.
  EXPECT_EQ(texts, "Created power assertion " + number + " for Quenfold\n|Releasing power assertion " + number +
                       " |succeeded for Quenfold\n|");
  // Ending the same number a second time throws, unlike ending 0.
  EXPECT_EQ(test::messageOf([&] { return _PowerUtilities::endPowerAssertion(assertion); }),
            "Failed to release power assertion for Quenfold");
}

TEST(PowerAssertion, SucceedsWhenTheSystemBusNeverAnswers) {
  const test::TemporaryFolder folder;
  sockaddr_un address{.sun_family = AF_UNIX};
  (folder / "bus").copy(address.sun_path, sizeof address.sun_path - 1);
  // The system completes connections to a listening socket by itself, so the caller connects but
  // gets no reply, as nothing here accepts.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + address.sun_path).c_str(), 1);
  // Since ending 0 returns false, this also shows that a real number was handed out.
  EXPECT_TRUE(_PowerUtilities::endPowerAssertion(_PowerUtilities::createPowerAssertion()));
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  close(listener);
}

TEST(PowerAssertion, HoldsTheInhibitorOfALoginManagerThatAnswersWithinItsTimeUnderACallersTimer) {
  // One round runs plainly and one under a timer of the caller's, which lives only while the
  // assertion is created; the printed flag tells which round failed.
  for (const bool timed : {false, true}) {
    const test::TemporaryFolder folder;
    SlowLoginManager manager(folder, 20ms);
    std::uint32_t assertion = 0;
    {
      std::optional<test::CallersTimer> timer;
      if (timed) timer.emplace(false);
      assertion = _PowerUtilities::createPowerAssertion();
    }
    EXPECT_TRUE(manager.inhibitorIsHeld()) << timed;
    EXPECT_TRUE(_PowerUtilities::endPowerAssertion(assertion));
    // Ending the assertion must close the caller's descriptor, not merely forget its number.
    EXPECT_FALSE(manager.inhibitorIsHeld()) << timed;
  }
}

}  // namespace
}  // namespace quenfold
