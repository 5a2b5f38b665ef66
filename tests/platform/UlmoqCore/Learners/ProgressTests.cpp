#include <array>
#include <cstdio>
#include <regex>

#include <fcntl.h>
#include <fmt/core.h>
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

/// What 20 steps, taken `stride` at a time with a second progress inside, write into a file.
std::string writtenAfter(Progress::Clock::duration patience, std::size_t stride) {
  std::FILE* file = std::tmpfile();
  {
    Progress progress("Growing", 20, file, patience);
    Progress("Inner", 1, file, patience).advance();
    for (std::size_t done = 0; done < 20; done += stride) progress.advance(stride, done < 10 ? "loss 1" : "");
  }
  std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  return std::regex_replace(written, std::regex(" [0-9]+ s"), " t s");
}

TEST(Progress, WritesALineForEachTenthOfLongWorkElsewhere) {
  std::string tenths;
  for (int tenth = 1; tenth <= 10; ++tenth)
    tenths += fmt::format("Growing [{:<20}] {}/20  t s{}\n", std::string(2 * tenth, '='), 2 * tenth,
                          tenth <= 5 ? "  loss 1" : "");
  EXPECT_EQ(writtenAfter(0s, 1), tenths);
  EXPECT_EQ(writtenAfter(0s, 7),
            "Growing [=======             ] 7/20  t s  loss 1\n"
            "Growing [==============      ] 14/20  t s  loss 1\n"
            "Growing [====================] 20/20  t s\n");
  EXPECT_EQ(writtenAfter(1h, 1), "");
}

}  // namespace
}  // namespace quenfold::ulmoq
