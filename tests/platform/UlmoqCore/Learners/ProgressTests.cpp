#include <array>

#include <fcntl.h>
#include <unistd.h>

#include "Learners/Progress.hpp"
#include "Support/Outcomes.hpp"

namespace quenfold::ulmoq {
namespace {

using namespace std::chrono_literals;

/// What two steps of four, with a second progress inside the first, show on a terminal.
std::string shownAfter(Progress::Clock::duration patience) {
  const int screen = posix_openpt(O_RDWR | O_NOCTTY);
  if (screen < 0 || grantpt(screen) != 0 || unlockpt(screen) != 0) return "no terminal";
  std::FILE* terminal = fdopen(open(ptsname(screen), O_WRONLY | O_NOCTTY), "w");
  {
    Progress progress("Growing", 4, terminal, patience);
    Progress("Inner", 1, terminal, patience).advance();
    progress.advance(2, "loss 1");
  }
  std::fclose(terminal);

  std::string shown;
  std::array<char, 256> bytes{};
  for (ssize_t count; (count = read(screen, bytes.data(), bytes.size())) > 0;) shown.append(bytes.data(), count);
  close(screen);
  return shown;
}

TEST(Progress, ShowsOneLineForLongWorkOnATerminalAndWipesIt) {
  const std::string shown = shownAfter(0s);
  if (shown == "no terminal") GTEST_SKIP() << "This system has no pseudo-terminals.";
  EXPECT_THAT(shown, testing::StartsWith("\r\x1b[KGrowing [==========          ] 2/4  "));
  EXPECT_THAT(shown, testing::EndsWith(" s  loss 1\r\x1b[K"));
  EXPECT_EQ(shownAfter(1h), "");
}

TEST(Progress, IsSilentElsewhere) {
  testing::internal::CaptureStderr();
  Progress("Growing", 4, stderr, 0s).advance();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace quenfold::ulmoq
