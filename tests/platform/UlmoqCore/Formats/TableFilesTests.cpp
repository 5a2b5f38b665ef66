#include <filesystem>

#include <Kembrik/Files.hpp>
#include <UlmoqCore/TableFiles.h>

#include "Interface/TableHandles.hpp"
#include "Samples.hpp"
#include "Support/FullDisk.hpp"

namespace quenfold::ulmoq {
namespace {

/// The message of the error that saving gives, if any.
std::string failureToSave(const Table& table, const std::string& path, const char* format) {
  const uq_tabra handle(table);
  uq_error* error = nullptr;
  uq_v1_tabra_export(&handle, path.c_str(), format, nullptr, &error);
  const std::string message = error ? uq_v1_error_message(error) : "";
  uq_v1_release(error);
  return message;
}

TEST(TableFiles, AFailedWriteLeavesWhatWasThere) {
  const Table large{{"a", Column::ofIntegers(filled<std::int64_t>(200'000, 7))}};
  for (const std::string format : {"csv", "json", "binary", "xml"}) {
    const test::TemporaryFolder folder;
    const std::string file = folder.write("table.bin", "before");
    const std::string message =
        (test::FullDisk(), failureToSave(large, format == "binary" ? folder.path() : file, format.c_str()));
    EXPECT_THAT(message, testing::HasSubstr(format == "xml" ? "not as 'xml'" : "Cannot write"));
    EXPECT_EQ(kembrik::readFile(file), "before");
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder.path())), 1);
  }
}

TEST(TableFiles, SkippedLinesAreReportedOnStandardOutput) {
  const test::TemporaryFolder folder;
  const auto outputFor = [&](std::string_view text) {
    return test::outputOf(
        [&] { uq_v1_release(uq_v1_tabra_read_csv(folder.write("a.csv", text).c_str(), nullptr, nullptr)); });
  };
  EXPECT_THAT(outputFor("a,b\n1\n"), testing::StartsWith("Skipped 1 malformed line of '" + folder / "a.csv': line 2."));
  EXPECT_EQ(outputFor("a,b\n1,2\n"), "");
}

}  // namespace
}  // namespace quenfold::ulmoq
