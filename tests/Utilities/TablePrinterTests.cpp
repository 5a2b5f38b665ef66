/*
 * Runs one whole table through the printer while the standard output and the structured log are
 * both captured, and checks that the rows reach the log alone.
 */
#include <quenfold/Utilities/_TablePrinter.hpp>

#include "Support/Outcomes.hpp"

namespace quenfold {
namespace {

TEST(TablePrinter, WritesATableOfEventsToTheStructuredLogAlone) {
  const KBLogCapture log;
  _TablePrinter printer(2, "org.example.job");
  // A start 1000 hours back makes the elapsed time 3,600,000 seconds and a little, so the pattern
  // below can fix its first two digits however slowly the test runs.
  printer.startDate -= std::chrono::hours(1000);
  const auto report = [&] {
    printer.beginTable();
    printer.printRow(7);
    printer.endTable();
  };
  EXPECT_EQ(test::outputOf(report), "");

  std::vector<std::string> texts;
  for (const KBLogRecord& record : log.records()) {
    // The text is compared with itself here, so this checks the other three fields; the texts are
    // checked together below.
    EXPECT_EQ(record, (KBLogRecord{"org.example.job", "table_printer", KBLogType::info, record.text}));
    texts.push_back(record.text);
  }
  EXPECT_THAT(texts,
              testing::ElementsAre("event: 0", "event: 1, column: 0, value: Elapsed Time",
                                   "event: 1, column: 1, value: Files Processed",
                                   "event: 1, column: 2, value: Total Number Of Files",
                                   testing::MatchesRegex(R"(event: 2, column: 0, value: 36[0-9]{5}\.[0-9]{6})"),
                                   "event: 2, column: 1, value: 7", "event: 2, column: 2, value: 2", "event: 3"));
}

}  // namespace
}  // namespace quenfold
