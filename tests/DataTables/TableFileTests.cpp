/*
 * Reads and writes tables as CSV, JSON and saved folders, and checks the text of the errors and
 * notices that come of it. The fixture owns a temporary folder; its write puts a text in a file
 * and gives back the path, which the table constructor then reads. Results are compared through
 * same, thrown messages through messageOf, and printed text through outputOf, which also keeps
 * expected notices out of the test output.
 */
#include <cstdlib>
#include <filesystem>
#include <map>

#include <Kembrik/FileManager.hpp>
#include <Kembrik/Log.hpp>
#include <Kembrik/Parallel.hpp>

#include "Support/FullDisk.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"
#include "TableFixtures.hpp"

namespace quenfold {
namespace {

using namespace test;
using testing::HasSubstr;
using testing::StartsWith;

class TableFiles : public testing::Test {
 protected:
  // A well-formed URL that is not a file URL: loading and writeCSV refuse it, while write falls
  // back to the temporary directory.
  const URL remote = *URL::fromString("https://example.org/a.csv");
  TemporaryFolder folder;
};

TEST_F(TableFiles, PassEachParsingOptionToTheReader) {
  struct Case {
    std::string text;
    VxDataTable::ParsingOptions options;
    VxDataTable table;
  };
  // The first case fixes the defaults: the blank before x is skipped, NA is missing, and four
  // quotes are one quote inside a quoted cell. Giving missingValues replaces the default list, so
  // with "?" alone NA is read as text. A skipRows of -3 counts as none when it is given in the
  // initializer like this.
  const Case cases[] = {
      {"a,b\n1, x\nNA,\"\"\"\"\n", {}, {{"a", {1, missing}}, {"b", {"x", "\""}}}},
      {"a::b\n1::2\n", {.delimiter = "::"}, {{"a", 1}, {"b", 2}}},
      {"a\n#2\n1\n", {.comment = "#"}, {{"a", 1}}},
      {"a\n\"x!\"y\"\n", {.escape = "!"}, {{"a", "x\"y"}}},
      {"a\n'x,y'\n", {.quote = "'"}, {{"a", "x,y"}}},
      {"a,b\n1, x\n", {.skipInitialSpaces = false}, {{"a", 1}, {"b", " x"}}},
      {"a\nNA\n?\n", {.missingValues = {"?"}}, {{"a", {"NA", missing}}}},
      {"a;1;2;", {.lineTerminator = ";"}, {{"a", {1, 2}}}},
      {"a,b\n1,2\n", {.selectColumns = {{"b"}}}, {{"b", 2}}},
      {"a\n1\n2\n", {.maxRows = 1}, {{"a", 1}}},
      {"title\na\n1\n", {.skipRows = 1}, {{"a", 1}}},
      {"a\n1\n", {.skipRows = -3}, {{"a", 1}}},
  };
  for (const auto& [text, options, table] : cases)
    EXPECT_TRUE(same(VxDataTable(folder.write("t.txt", text), options), table)) << text;
  EXPECT_EQ(VxDataTable(folder.write("t.csv", "1\n2\n"), {.containsHeader = false}).size().rows, 2);

  // Assigned to the member, the same -3 is kept and refused for a CSV file, but it does not matter
  // for a JSON file, which loads under the same options.
  VxDataTable::ParsingOptions absurd;
  absurd.skipRows = -3;
  EXPECT_THROW(static_cast<void>(VxDataTable(folder / "t.csv", absurd)), QuenfoldError);
  EXPECT_TRUE(same(VxDataTable(folder.write("t.json", R"([{"a": 1}])"), absurd), {{"a", 1}}));
}

TEST_F(TableFiles, EndLinesInACarriageReturnAloneAndSayWhichNamesWereNotValidUTF8) {
  const VxDataTable table{{"b", {1, 2}}, {"x", {"u", "v"}}};
  EXPECT_TRUE(same(VxDataTable(folder.write("r.csv", "b,x\r1,u\r2,v\r")), table));
  // Naming the newline as terminator still lets a lone carriage return end a line, and the last
  // line needs no terminator.
  EXPECT_TRUE(same(VxDataTable(folder.write("r.csv", "b,x\r1,u\r2,v"), {.lineTerminator = "\n"}), table));

  // In UTF-8 the byte E9 opens a sequence of three bytes, which neither "t" nor "," can continue,
  // so each E9 becomes one U+FFFD and the "t" between them stays.
  const std::string file = folder.write("n.csv", "\xE9t\xE9,y\n1,2\n");
  const std::string notice =
      "The name of column 1 of '" + file + "' is not valid UTF-8, so the column is called '\uFFFDt\uFFFD'.";
  KBLogCapture log;
  VxDataTable read;
  // The file loads in spite of the bad name. The notice is printed and also logged, as a single
  // info record that keeps the newline.
  EXPECT_EQ(outputOf([&] { read = VxDataTable(file); }), notice + "\n");
  EXPECT_TRUE(same(read, {{"\uFFFDt\uFFFD", 1}, {"y", 2}}));
  EXPECT_THAT(log.records(), testing::ElementsAre(KBLogRecord{"", "", KBLogType::info, notice + "\n"}));
}

TEST_F(TableFiles, RefuseParsingOptionsByTheNamesTheyAreSetUnderAndNameTheFile) {
  const URL file = folder.write("t.csv", "a\n1\n");
  // Sets the members by assignment, because a negative skipRows given in an initializer is taken
  // as none and would not reach the refusal.
  const auto options = [](auto change) {
    VxDataTable::ParsingOptions options;
    change(options);
    return options;
  };
  using Options = VxDataTable::ParsingOptions;
  // The last case leaves the delimiter at its default comma, which is what the comment ","
  // collides with.
  const std::pair<Options, std::string> cases[] = {
      {options([](Options& o) { o.maxRows = -1; }), "The option 'maxRows' must not be negative, but is -1."},
      {options([](Options& o) { o.skipRows = -3; }), "The option 'skipRows' must not be negative, but is -3."},
      {options([](Options& o) { o.quote = "''"; }), "The option 'quote' must be one character or none, but is \"''\"."},
      {options([](Options& o) { o.escape = "\\\\"; }),
       "The option 'escape' must be one character or none, but is \"\\\\\"."},
      {options([](Options& o) { o.lineTerminator = ""; }), "The option 'lineTerminator' must not be empty."},
      {options([](Options& o) { o.delimiter = ""; }), "The option 'delimiter' must not be empty."},
      {options([](Options& o) { o.comment = ","; }),
       "The options 'delimiter' and 'comment' cannot be told apart: both start with \",\"."},
  };
  for (const auto& [refused, reason] : cases)
    EXPECT_EQ(messageOf<QuenfoldError>([&] { static_cast<void>(VxDataTable(file, refused)); }),
              "Cannot read '" + file.path() + "': " + reason);

  // A quote that escapes a quote is a doubled one, and one character may be more than one byte.
  EXPECT_TRUE(same(VxDataTable(folder.write("q.csv", "a\n'x''y'\n"), {.escape = "'", .quote = "'"}), {{"a", "x'y"}}));
  // C2 AB is one character in two bytes, so it passes the rule of one character that refused two
  // apostrophes above.
  EXPECT_TRUE(same(VxDataTable(folder.write("u.csv",
                                            "a\n\xc2\xab"
                                            "x,y\xc2\xab\n"),
                               {.quote = "\xc2\xab"}),
                   {{"a", "x,y"}}));
}

TEST_F(TableFiles, NameTheFileWhenMemoryRunsOut) {
  if (!canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // One thread throughout, so that no team of threads is started, or kept by a thread of its own, as the limit falls.
  const kembrik::ThreadLimit serial(1);
  // The text has 2 bytes of heading and 2 for each of 4,000,000 rows, 8,000,002 in all, against
  // the 8 << 20 = 8,388,608 given to ShortOfMemory. It is built and written before the shortage
  // begins, so that only the reading can fail.
  std::string lines = "a\n";
  for (int row = 0; row < 4'000'000; ++row) lines += "1\n";
  const std::string path = folder.write("a.csv", lines);
  static_cast<void>(VxDataTable(folder.write("small.csv", "a\n1\n")));  // which starts whatever is started once
  const std::string message = messageOf<QuenfoldError>([&] {
    // Lives inside the lambda, so it is gone before messageOf handles the error and the comparison
    // below builds its strings.
    const ShortOfMemory shortage(std::size_t{8} << 20);
    return VxDataTable(path);
  });
  EXPECT_EQ(message, "Cannot read '" + path + "': There is not enough memory to read it.");
}

TEST_F(TableFiles, ReadBackWhatWasWritten) {
  // These cells are easily changed on the way through a file: the texts "NA" and "" must not come
  // back as missing, and 0.1 + 0.2 needs 17 significant digits to return as the same double.
  const VxDataTable plain{{"text", {"NA", "", "a,\"b\"\n\\", missing}}, {"real", {0.1 + 0.2, 1.0, missing, 1e-300}}};
  // Neither of the two folders exists yet, so writeCSV has to make them.
  plain.writeCSV(folder / "new/folders/t.csv");
  EXPECT_TRUE(same(VxDataTable(folder / "new/folders/t.csv"), plain));

  const VxDataTable nested{{"list", {std::vector{1, 2}, missing}}, {"map", {missing, std::map<int, double>{{1, 2}}}}};
  EXPECT_EQ(outputOf([&] { nested.write(folder / "saved"); }),
            "Writing VxDataTable to the directory '" + URL(folder / "saved/DataTable").description() + "'.\n");
  // The table can be opened by the folder that was given to write or by the DataTable folder made
  // inside it.
  EXPECT_TRUE(same(VxDataTable(folder / "saved"), nested));
  EXPECT_TRUE(same(VxDataTable(folder / "saved/DataTable/"), nested));
}

TEST_F(TableFiles, RefuseLocationsOfOtherKinds) {
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxDataTable(remote); }),
            "VxDataTable can only load from a file URL.");
  EXPECT_EQ(messageOf<QuenfoldError>([&] { sales().writeCSV(remote); }),
            "DataTable can only be written to a file URL.");
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return VxDataTable(folder / "absent.csv"); }), HasSubstr("absent.csv"));
  // The parent of below.csv is a plain file, so no folder can be made there.
  EXPECT_THROW(sales().writeCSV(folder.write("file", "") + "/below.csv"), KBError);

  std::string refusal;
  // The ending is compared with regard to case, so "CSV" is refused where "csv" is read. The
  // refusal is assigned inside the printing lambda because it is both thrown and printed.
  const std::string printed = outputOf(
      [&] { refusal = messageOf<QuenfoldError>([&] { return VxDataTable(folder.write("t.CSV", "a\n1\n")); }); });
  EXPECT_THAT(refusal, StartsWith("URL of type 'CSV' must be a file of type CSV or JSON or a path to a folder"));
  EXPECT_EQ(printed, refusal + "\n");
}

TEST_F(TableFiles, FallBackToTheTemporaryFolderAndExpandATilde) {
  EXPECT_THAT(outputOf([&] { sales().write(remote); }),
              StartsWith("URL 'https://example.org/a.csv' is not a valid URL. Writing to tmp directory '" +
                         KBTemporaryDirectory() + ".'\nWriting"));
  EXPECT_TRUE(same(VxDataTable(KBTemporaryDirectory()), sales()));

  const std::string home = KBExpandingTildeInPath("~");
  // The environment belongs to the whole process, so the old home is looked up before this change
  // and put back once both writes are done.
  setenv("HOME", folder.path().c_str(), true);
  sales().writeCSVToFile("~/t.csv");
  outputOf([] { sales().writeToDirectory("~"); });
  setenv("HOME", home.c_str(), true);
  EXPECT_TRUE(same(VxDataTable(folder / "t.csv"), VxDataTable(folder.path())));
}

TEST_F(TableFiles, StayAsTheyWereWhenAWriteFails) {
  outputOf([&] {
    sales().writeCSV(folder / "t.csv");
    sales().write(folder.path());
    // Made only after the first two writes have succeeded, and gone at the end of the lambda,
    // before the files are read back.
    const FullDisk full;
    // The first table fails by the error it carries; the second is valid and fails for want of
    // space. Neither may damage the files already there.
    for (const VxDataTable& table : {brokenTable(), counting(10'000)}) {
      EXPECT_THROW(table.writeCSV(folder / "t.csv"), QuenfoldError);
      EXPECT_THROW(table.write(folder.path()), QuenfoldError);
    }
  });
  EXPECT_TRUE(same(VxDataTable(folder / "t.csv"), sales()));
  EXPECT_TRUE(same(VxDataTable(folder.path()), sales()));
}

TEST_F(TableFiles, AreSavedAsJSONButInNoUnknownForm) {
  sales().getImpl().save(folder / "t.json", QNFTable::SaveType::json);
  EXPECT_TRUE(same(VxDataTable(folder / "t.json"), sales()));
  // The refusal must also leave nothing behind at the path.
  EXPECT_THROW(sales().getImpl().save(folder / "other", QNFTable::SaveType{7}), QuenfoldError);
  EXPECT_FALSE(std::filesystem::exists(folder / "other"));
}

}  // namespace
}  // namespace quenfold
