/*
 * Captures what a Progress writes and compares it with exact text, on a pseudo-terminal for the
 * line that is redrawn and in a temporary file for the lines that stay. The helpers run the steps
 * and return the output as one string, so that the tests only state what they expect. A patience
 * of zero lets output appear at once and one of an hour keeps it away, so no test has to wait.
 */
#include <array>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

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
  // The progress writes to the terminal side of the pair while this function reads the other.
  // O_NOCTTY keeps it from becoming the controlling terminal of the test process.
  std::FILE* terminal = fdopen(open(ptsname(screen), O_WRONLY | O_NOCTTY), "w");
  {
    // The scope ends the progress while its stream is still open, because the expected text closes
    // with a wipe that no call here asks for.
    Progress progress("Growing", 4, terminal, patience);
    Progress("Inner", 1, terminal, patience).advance();
    progress.advance(2, "loss 1");
  }
  std::fclose(terminal);

  std::string shown;
  std::array<char, 256> bytes{};
  // Once the terminal side is closed, read hands over the output left and then gives 0 or an
  // error, depending on the system; both end the loop.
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

/// What `work` writes into a file, with the seconds as "t".
std::string writtenBy(const std::function<void(std::FILE*)>& work) {
  std::FILE* file = std::tmpfile();
  work(file);
  // The file starts out empty, so the position after the work is the length of the text.
  std::string written(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  return std::regex_replace(written, std::regex(" [0-9]+ s"), " t s");
}

/// What 20 steps, taken `stride` at a time with a second progress inside, write into a file.
std::string writtenAfter(Progress::Clock::duration patience, std::size_t stride) {
  return writtenBy([&](std::FILE* file) {
    Progress progress("Growing", 20, file, patience);
    Progress("Inner", 1, file, patience).advance();
    // A stride of 7 starts from 0, 7 and 14 and so asks for 21 steps of 20; the last line must
    // still say 20/20.
    for (std::size_t done = 0; done < 20; done += stride) progress.advance(stride, done < 10 ? "loss 1" : "");
  });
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

TEST(Progress, WritesWholeLinesOfGrowingCountsWhenThreadsAdvanceItAtOnce) {
  constexpr std::size_t threads = 4, stepsEach = 5000;
  const std::string written = writtenBy([&](std::FILE* file) {
    Progress progress("Growing", threads * stepsEach, file, 0s);
    std::vector<std::thread> team;
    for (std::size_t thread = 0; thread < threads; ++thread)
      team.emplace_back([&] {
        for (std::size_t step = 0; step < stepsEach; ++step) progress.advance();
      });
    for (std::thread& member : team) member.join();
  });
  // A thread that passes a tenth may find that another has already written a later one.
  const std::regex shape("Growing \\[=* *\\] ([0-9]+)/20000  t s");
  std::size_t lines = 0, last = 0;
  std::istringstream stream(written);
  for (std::string line; std::getline(stream, line); ++lines) {
    std::smatch count;
    ASSERT_TRUE(std::regex_match(line, count, shape)) << line;
    EXPECT_GT(std::stoul(count[1]), last) << written;
    last = std::stoul(count[1]);
  }
  // Fewer than ten lines are fine, since an overtaken thread leaves its tenth out, but the last
  // line must show the full count.
  EXPECT_LE(lines, 10U);
  EXPECT_EQ(last, threads * stepsEach);
}

}  // namespace
}  // namespace quenfold::ulmoq
