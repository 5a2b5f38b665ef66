#include <cstdlib>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <Kembrik/Log.hpp>

#include <quenfold/Utilities/_PowerUtilities.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

TEST(PowerAssertion, IsLoggedAndReleasedOnce) {
  const KBLogCapture capture;
  const std::uint32_t assertion = _PowerUtilities::createPowerAssertion();
  EXPECT_TRUE(_PowerUtilities::endPowerAssertion(assertion));
  EXPECT_FALSE(_PowerUtilities::endPowerAssertion(0));

  std::string texts;
  for (const KBLogRecord& record : capture.records()) texts += record.text + "|";
  const std::string number = std::to_string(assertion);
  EXPECT_EQ(texts, "Created power assertion " + number + " for Quenfold\n|Releasing power assertion " + number +
                       " |succeeded for Quenfold\n|");
  EXPECT_EQ(test::messageOf([&] { return _PowerUtilities::endPowerAssertion(assertion); }),
            "Failed to release power assertion for Quenfold");
}

TEST(PowerAssertion, SucceedsWhenTheSystemBusNeverAnswers) {
  const test::TemporaryFolder folder;
  sockaddr_un address{.sun_family = AF_UNIX};
  (folder / "bus").copy(address.sun_path, sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  setenv("DBUS_SYSTEM_BUS_ADDRESS", (std::string("unix:path=") + address.sun_path).c_str(), 1);
  EXPECT_TRUE(_PowerUtilities::endPowerAssertion(_PowerUtilities::createPowerAssertion()));
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  close(listener);
}

}  // namespace
}  // namespace quenfold
