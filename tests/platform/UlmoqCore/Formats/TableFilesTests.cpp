/*
 * Tests how reading and saving tables through the C interface behaves when memory or disk space
 * runs out, and what reading a CSV file prints. Errors come back through a `uq_error*` slot, whose
 * message is read before the error is released. `ShortOfMemory` and `FullDisk` act only while
 * their objects live, so files are prepared before them and results are checked after them.
 */
#include <filesystem>
#include <functional>

#include <Kembrik/Files.hpp>
#include <Kembrik/Parallel.hpp>
#include <UlmoqCore/TableFiles.h>

#include "Formats/Binary/TableArchive.hpp"
#include "Interface/TableHandles.hpp"
#include "Samples.hpp"
#include "Support/FullDisk.hpp"
#include "Support/ShortOfMemory.hpp"

namespace quenfold::ulmoq {
namespace {

/// The message of the error that saving gives, if any.
std::string failureToSave(const Table& table, const std::string& path, const char* format) {
  // The handle lives on the stack and is passed by address, so it is not released like those that
  // the interface hands out.
  const uq_tabra handle(table);
  uq_error* error = nullptr;
  uq_v1_tabra_export(&handle, path.c_str(), format, nullptr, &error);
  // The text is copied into a string because the error is released before the function returns.
  const std::string message = error ? uq_v1_error_message(error) : "";
  uq_v1_release(error);
  return message;
}

TEST(TableFiles, SayWhichFileMemoryRanOutFor) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // One thread throughout, so that no team of threads is started, or kept by a thread of its own, as the limit falls.
  const kembrik::ThreadLimit serial(1);
  const test::TemporaryFolder folder;
  std::string lines = "a\n", records;
  // The 4,000,000 integers take 32 MB as a column, nearly four times the 8 MiB that are left for
  // reading.
  for (int row = 0; row < 4'000'000; ++row) lines += "1\n";
  // At nine bytes a line, this text alone is 9 MB and exceeds the 8 MiB.
  for (int row = 0; row < 1'000'000; ++row) records += "{\"a\": 1}\n";
  const std::string csv = folder.write("a.csv", lines), json = folder.write("a.json", records);
  binary::write(Table{{"a", Column::ofIntegers(filled<std::int64_t>(4'000'000, 7))}}, folder / "DataTable");
  // What a first read sets up once is then in place before the limit falls.
  uq_v1_release(uq_v1_tabra_read_csv(folder.write("small.csv", "a\n1\n").c_str(), nullptr, nullptr));
  using Read = std::function<uq_tabra*(uq_error**)>;
  // Each read is paired with the path that its message must name. For the binary archive that is
  // `table.bin` inside the folder, although the folder is what gets loaded.
  for (const auto& [path, read] : {
           std::pair<std::string, Read>{
               csv, [&](uq_error** error) { return uq_v1_tabra_read_csv(csv.c_str(), nullptr, error); }},
           {json, [&](uq_error** error) { return uq_v1_tabra_read_json(json.c_str(), error); }},
           {folder / "DataTable/table.bin",
            [&](uq_error** error) { return uq_v1_tabra_load((folder / "DataTable").c_str(), error); }},
       }) {
    uq_error* error = nullptr;
    {
      // The shortage ends with this block, so that the checks below have memory to work with
      // again.
      const test::ShortOfMemory shortage(std::size_t{8} << 20);
      uq_v1_release(read(&error));
    }
    EXPECT_THAT(error ? uq_v1_error_message(error) : "",
                testing::AllOf(testing::StartsWith("Cannot read"), testing::HasSubstr(path),
                               testing::EndsWith(": There is not enough memory to read it.")));
    uq_v1_release(error);
  }
}

TEST(TableFiles, AFailedWriteLeavesWhatWasThere) {
  const Table large{{"a", Column::ofIntegers(filled<std::int64_t>(200'000, 7))}};
  for (const std::string format : {"csv", "json", "binary", "xml"}) {
    const test::TemporaryFolder folder;
    const std::string file = folder.write("table.bin", "before");
    // The temporary `FullDisk` lives until the end of the whole expression: the comma makes it
    // before saving starts, and it is gone before the checks read the folder. The binary format
    // saves to the folder, where its own `table.bin` would replace the old one.
    const std::string message =
        (test::FullDisk(), failureToSave(large, format == "binary" ? folder.path() : file, format.c_str()));
    EXPECT_THAT(message, testing::HasSubstr(format == "xml" ? "not as 'xml'" : "Cannot write"));
    EXPECT_EQ(kembrik::readFile(file), "before");
    // A single entry means that no half-written or temporary file was left beside the old one.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.path())), 1);
  }
}

TEST(TableFiles, SkippedLinesAndNumbersWithADecimalCommaAreReportedOnStandardOutput) {
  const test::TemporaryFolder folder;
  const auto outputFor = [&](std::string_view text) {
    return test::outputOf(
        [&] { uq_v1_release(uq_v1_tabra_read_csv(folder.write("a.csv", text).c_str(), nullptr, nullptr)); });
  };
  EXPECT_THAT(outputFor("a,b\n1\n"),
              testing::StartsWith("Skipped 1 malformed line of '" + folder / "a.csv': line 2 (1 field, too few)."));
  // The quotes make 5,1 a single field, so no line is skipped; the column merely stays text.
  EXPECT_THAT(outputFor("a\n\"5,1\"\n"),
              testing::StartsWith("The column 'a' of '" + folder / "a.csv' is read as text"));
  EXPECT_EQ(outputFor("a,b\n1,2\n"), "");
}

}  // namespace
}  // namespace quenfold::ulmoq
