/*
 * Writes short texts to a file, reads them as CSV and compares the table, spelled as JSON-like
 * text, along with the notices that come with it. Most texts are read several times in chunks of
 * different sizes, since where a file is cut must not change the result. The last tests go the
 * other way and write tables that must come back the same.
 */
#include <bit>
#include <cmath>
#include <random>

#include <Kembrik/Files.hpp>
#include <Kembrik/Parallel.hpp>

#include "Formats/Csv/Reader.hpp"
#include "Formats/Csv/Writer.hpp"
#include "Samples.hpp"
#include "Support/ShortOfMemory.hpp"

namespace quenfold::ulmoq {
namespace {

using testing::HasSubstr;

class Csv : public testing::Test {
 protected:
  // Each call replaces the same table.csv, and the notices name that file. Options pass through
  // optionsFrom, so a bad option fails here just as a bad file does.
  csv::Reading read(std::string_view text, const Parameters& options = {},
                    std::uint64_t chunkSize = csv::defaultChunkSize) {
    return csv::read(folder.write("table.csv", text), csv::optionsFrom(options), chunkSize);
  }

  // The expected text is the spelled table in expectTables, but part of the error message in
  // RefusesBadFilesAndOptions.
  struct Case {
    std::string text;
    std::string table;
    Parameters options;
  };

  /// Each text must give its table wherever it is cut into chunks.
  void expectTables(std::initializer_list<Case> cases) {
    // Chunks of 1 and 4 put cuts inside quotes, line ends and delimiters of several characters,
    // while 1000 is longer than any text passed here and leaves it whole.
    for (const auto& [text, table, options] : cases)
      for (const std::uint64_t chunkSize : {1, 4, 1000}) {
        const csv::Reading reading = read(text, options, chunkSize);
        EXPECT_EQ(spelled(reading.table), table) << text << "\nin chunks of " << chunkSize;
        EXPECT_EQ(reading.notice, std::nullopt) << text;
      }
  }

  // Reads with the default options, so the writer has to produce a form that needs none to be
  // understood.
  Table writtenAndRead(const Table& table, std::uint64_t chunkSize = csv::defaultChunkSize) {
    csv::write(table, folder / "written.csv");
    return csv::read(folder / "written.csv", {}, chunkSize).table;
  }

  test::TemporaryFolder folder;
};

TEST_F(Csv, InfersTypesFromTheWholeColumn) {
  // One cell decides for its whole column: 2.5 turns 1 and 2 into reals, and x keeps 1.50 and 007
  // as they were written. 9223372036854775808 is one more than a signed 64-bit integer holds, so
  // its column becomes real. Quotes alone do not make a text: "1" and "NA" in quotes give 1 and
  // null, whereas "" and "NA" stay texts.
  expectTables({
      {"a,b,c\n1,1,1.50\n2,2,007\n3,2.5,x\n", R"({"a":[1,2,3],"b":[1.0,2.0,2.5],"c":["1.50","007","x"]})"},
      {"a,b\n+1, .5 \n-2 ,1E3\n", R"({"a":[1,-2],"b":[0.5,1000.0]})"},
      {"a,b\n9223372036854775808,inf\n1,NaN\n", R"({"a":[9.223372036854776e+18,1.0],"b":[1e999,NaN]})"},
      {"a,b,c\n0x10,1e,+-1\n", R"({"a":["0x10"],"b":["1e"],"c":["+-1"]})"},
      {"a,b,c\n,\"\",NA\n1,\"NA\",\n", R"({"a":[null,1],"b":["","NA"],"c":[null,null]})"},
      {"\"zip\",\"n\"\n\"007\",1\n", R"({"zip":["007"],"n":[1]})"},
      {"\"a\",\"b\"\n\"1\",\"\"\n\"NA\",\"x\"\n", R"({"a":[1,null],"b":["","x"]})"},
      {"a,b,c\n\"[1, 2.5]\",{},[1]\n,\"{\"\"k\"\": []}\",{}\n",
       R"({"a":[[1,2.5],null],"b":[{},{"k":[]}],"c":["[1]","{}"]})"},
  });
}

TEST_F(Csv, FindsRecordsAndFields) {
  // An empty line is skipped where rows have several fields, but is a missing cell where they have
  // one, except at the end of the file: 1, empty, 2, empty, empty gives [1,null,2]. Of the names
  // a, a, nothing and a.1, the second a becomes a.2 because a.1 is taken, and the third is called
  // X3 after its position.
  expectTables({
      {"\uFEFFa,b\r\n1,x\r\n\r\n2,\"y\"\r\n", R"({"a":[1,2],"b":["x","y"]})"},
      {"\n\na,b\n1,2", R"({"a":[1],"b":[2]})"},
      {"a,b\n\"1\n\n2,3\n\",\"\"\"\n\"\"\"\n4\",5 \"x\n", R"({"a":["1\n\n2,3\n","4\""],"b":["\"\n\"","5 \"x"]})"},
      {"a,b\n1\\,2,\"\\\"C:\\dir\\\\\" \n", R"({"a":["1,2"],"b":["\"C:\\dir\\"]})"},
      {"a\n1\n\n2\n\n\n", R"({"a":[1,null,2]})"},
      {"a,a,,a.1\n", R"({"a":[],"a.2":[],"X3":[],"a.1":[]})"},
      {"\"\",\"mpg\",\"\"\"\"\n\"Mazda\",21,1\n", R"({"X1":["Mazda"],"mpg":[21],"\"":[1]})"},
      {"\xE9,b\n\xE9t\xE9,1\n", "{\"\uFFFD\":[\"\uFFFDt\uFFFD\"],\"b\":[1]}"},
  });
}

TEST_F(Csv, EndsLinesInACarriageReturnAloneIfTheFirstLineDoes) {
  // Once the first line ends in a lone carriage return, a line feed right after a later one
  // belongs to the same line end. So "a\r\r\n1\r\n\r2\r" holds the header, an empty line, 1, an
  // empty line and 2. A break inside quotes, as in "a\rb", does not decide.
  expectTables({
      {"a,b\r1,x\r\r2,\"y\rz\"\r", R"({"a":[1,2],"b":["x","y\rz"]})"},
      {"\"a\",\"b\"\r\"1\",\"x\r\ny\"\r", R"({"a":[1],"b":["x\r\ny"]})"},
      {"title\ra\r1\r", R"({"a":[1]})", {{"skip_rows", 1}}},
      {"a,b\n1,x\ry\n", R"({"a":[1],"b":["x\ry"]})"},
      {"\"a\rb\",c\n1,2\n", R"({"a\rb":[1],"c":[2]})"},
      {"a;1\r2;", R"({"a":["1\r2"]})", {{"line_terminator", ";"}}},
      {"a,b\r1,x\r\n2,y\r\n", R"({"a":[1,2],"b":["x","y"]})"},
      {"a\r\r\n1\r\n\r2\r", R"({"a":[null,1,null,2]})"},
      {"a,b\r1,x\r\n2,y\r\n", R"({"a":[1,2],"b":["x","y"]})", {{"line_terminator", "\r"}}},
  });
  // The first line break decides, however far into the file it lies.
  std::string names = "0", values = "1";
  // The line of names grows to about 169,000 characters, far beyond a chunk of 1000, so the first
  // line break is not in the first chunk.
  for (int column = 1; column < 30'000; ++column) {
    names += fmt::format(",{}", column);
    values += ",1";
  }
  for (const auto& [text, options] : {std::pair{names + "\r" + values + "\r" + values + "\r", Parameters{}},
                                      {"title " + names + "\r" + names + "\r" + values + "\r", {{"skip_rows", 1}}}}) {
    const csv::Reading reading = read(text, options, 1000);
    EXPECT_EQ(reading.table.columnCount(), 30'000);
    // With a title the first line is skipped and the second gives the names, which leaves one row;
    // without it, two rows remain.
    EXPECT_EQ(reading.table.rowCount(), text.starts_with("title") ? 1 : 2);
  }
}

TEST_F(Csv, SaysWhichNamesWereNotValidUTF8) {
  const std::string path = folder / "table.csv";
  // Both names turn into the same replacement character, so the second gets a suffix. The numbers
  // in brackets are positions in the file, counted from 1.
  EXPECT_EQ(read("\xE9,b,\xE9\n1,2,3\n").namesNotice,
            "The names of 2 columns of '" + path +
                "' are not valid UTF-8, so they are called '\uFFFD' (column 1), '\uFFFD.1' (column 3).");
  EXPECT_EQ(read("\xE9,b,x\xE9y\n1,2,3\n", {{"output_columns", List{"b", "x\uFFFDy"}}}).namesNotice,
            "The name of column 3 of '" + path + "' is not valid UTF-8, so the column is called 'x\uFFFDy'.");
  // No notice is due when the badly named column is left out, when the first line holds cells
  // rather than names, or when the bad bytes are in a cell.
  EXPECT_EQ(read("\xE9,b\n1,2\n", {{"output_columns", List{"b"}}}).namesNotice, std::nullopt);
  EXPECT_EQ(read("\xE9,b\n1,2\n", {{"header", 0}}).namesNotice, std::nullopt);
  EXPECT_EQ(read("\u00E9,b\n\xE9,2\n").namesNotice, std::nullopt);
}

TEST_F(Csv, HonoursEveryOption) {
  // Several cases show where an option stops. Giving na_values replaces the usual ones, so NA
  // stays a text. A terminator of "||" is matched from the left, so "x|||y" splits into "x" and
  // "|y". With a row_limit of 2, reading ends before the quote that never closes, which would
  // otherwise be an error.
  expectTables({
      {"1,x\n2,y\n", R"({"X1":[1,2],"X2":["x","y"]})", {{"header", 0}}},
      {"a::b\n1:2::3,4\n", R"({"a":["1:2"],"b":["3,4"]})", {{"delimiter", "::"}}},
      {"a   b\n 1  2\n", R"({"a":[1],"b":[2]})", {{"delimiter", " "}}},
      {"a | b | c\n1 |  | 3\n", R"({"a":[1],"b":[null],"c":[3]})", {{"delimiter", " | "}}},
      {"// \"\na,b\n1,x // y\n  // z\n2,\"//\"\n", R"({"a":[1,2],"b":["x","//"]})", {{"comment_char", "//"}}},
      {"a,b\n\\,x^,y\n", R"({"a":["\\"],"b":["x,y"]})", {{"escape_char", "^"}}},
      {"a\n\"x\\\"\n", R"({"a":["x\\"]})", {{"escape_char", ""}}},
      {"a\n\"x\"\"\"\n", R"({"a":["x\""]})", {{"escape_char", "\""}, {"double_quote", 0}}},
      {"a,b\n§1,§§§,\"\n", R"({"a":["1,§"],"b":["\""]})", {{"quote_char", "§"}}},
      {"a,b\n\"1,2\n", R"({"a":["\"1"],"b":[2]})", {{"quote_char", ""}}},
      {"a, b\nx, y\n", R"({"a":["x"]," b":[" y"]})", {{"skip_initial_space", 0}}},
      {"a,b\n-999,NA\n1,?\n", R"({"a":[null,1],"b":["NA",null]})", {{"na_values", List{"-999", "?"}}}},
      {"a,b;1,x\ny;2,z;", R"({"a":[1,2],"b":["x\ny","z"]})", {{"line_terminator", ";"}}},
      {"a||x|||y||z", R"({"a":["x","|y","z"]})", {{"line_terminator", "||"}}},
      {"a,b,c\n1,2,3\n", R"({"c":[3],"a":[1]})", {{"output_columns", List{"c", "a"}}}},
      {"a,b\n1,\"\n\"\n\n2,y\nx,\"open\n", R"({"a":[1,2],"b":["\n","y"]})", {{"row_limit", 2}}},
      {"a\n1\n", R"({"a":[]})", {{"row_limit", 0}}},
      {"a \"title\n\na\n1\n", R"({"a":[1]})", {{"skip_rows", 2}}},
  });
  // Without doubled quotes the second quote closes the field, so the quote after it makes the line
  // malformed.
  EXPECT_THAT(read("a\n\"x\"\"y\"\n", {{"double_quote", 0}}).notice.value(),
              HasSubstr("line 2 (something follows a closing quote)."));
}

TEST_F(Csv, SkipsMalformedLinesAndSaysWhich) {
  const std::string text = "a,b\n1,\"x\ny\"\n2\n3,4,5\n\"6\"7,8\n,z\n1\n1\n1\n9,\n";
  for (const std::uint64_t chunkSize : {1, 9, 1000}) {
    const csv::Reading reading = read(text, {}, chunkSize);
    EXPECT_EQ(spelled(reading.table), R"({"a":[1,null,9],"b":["x\ny","z",null]})");
    EXPECT_EQ(reading.notice.value(),
              "Skipped 6 malformed lines of '" + folder / "table.csv" +
                  "': line 4 (1 field, too few), line 5 (more than 2 fields, too many), line 6 (something follows a "
                  "closing quote), line 8 (1 field, too few), line 9 (1 field, too few) and others. A row has 2 "
                  "fields, as the header has, and nothing follows a closing quote.");
  }
  EXPECT_THAT(test::messageOf([&] { return read(text, {{"error_bad_lines", 1}}); }),
              HasSubstr("Line 4 is malformed (1 field, too few). A row has 2 fields, as the header has"));
  // Without a header the first row sets the number of fields, and the message says so.
  EXPECT_THAT(read("1\n2,3\n", {{"header", 0}}).notice.value(),
              testing::EndsWith("line 2 (more than 1 field, too many). A row has 1 field, as the first row has, and "
                                "nothing follows a closing quote."));
}

TEST_F(Csv, SplitsALineNoFurtherThanOneFieldBeyondARow) {
  if (!test::canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // Each field kept takes 24 bytes, so that 16 MB of delimiters would take some 400 MB if all were split up. A quote
  // on the line has the chunks surveyed field by field as well.
  const std::string line = "\"x\"" + std::string(std::size_t{16} << 20, ',');
  for (const auto& [header, options] :
       {std::pair<std::string, Parameters>{"a,b\n", {}}, {"a,b\n", {{"row_limit", 1}}}, {"\"a\",\"b\"\n", {}}}) {
    const std::string path = folder.write("long.csv", header + line + "\n1,2\n");
    const kembrik::ThreadLimit serial(1);
    // Declared outside the block so that the result outlives the memory limit, under which only
    // the reading itself runs.
    std::optional<csv::Reading> reading;
    {
      // Leaves room for the 16 MB line a few times over, but not for a list of all its fields.
      const test::ShortOfMemory shortage(std::size_t{96} << 20);
      reading = csv::read(path, csv::optionsFrom(options));
    }
    EXPECT_EQ(spelled(reading->table), R"({"a":[1],"b":[2]})") << header;
    EXPECT_THAT(reading->notice.value(), HasSubstr("line 2 (more than 2 fields, too many)"));
  }
}

TEST_F(Csv, SaysWhichColumnsOfTextsHoldNumbersWithADecimalComma) {
  const std::string file = "of '" + folder / "table.csv" + "' ";
  const std::pair<std::string, Parameters> semicolons{"a;b;c;d\n5,1;x;-0,25e3;7\n4,9;y;NA;8\n", {{"delimiter", ";"}}};
  // The third text has near misses that must not raise the notice: two commas in 1,2,3, no digit
  // before the comma in ,5 or after it in 5, and a column that mixes 1.5 with 2,5. In the fourth,
  // column a would qualify but is not asked for, and b also holds x.
  for (const auto& [text, options, notice] : std::initializer_list<std::tuple<std::string, Parameters, std::string>>{
           {semicolons.first, semicolons.second,
            "The columns 'a', 'c' " + file +
                "are read as texts, since they hold numbers written with a decimal comma, such as '5,1', and only a "
                "point marks decimals."},
           {"mass,n\n\"3,750\",1\n4100,2\n,3\n",
            {},
            "The column 'mass' " + file +
                "is read as text, since it holds numbers written with a decimal comma, such as '3,750', and only a "
                "point marks decimals."},
           {"b;c;d;e\n1,2,3;,5;5,;1.5\n1;1;1;2,5\n", {{"delimiter", ";"}}, ""},
           {"a;b;c\n5,1;x;\"7\"\n4,9;7,5;\"8\"\n", {{"delimiter", ";"}, {"output_columns", List{"b", "c"}}}, ""},
       }) {
    const csv::Reading reading = read(text, options);
    EXPECT_EQ(reading.decimalCommaNotice.value_or(""), notice) << text;
    EXPECT_EQ(reading.table.column(reading.table.names().front()).type(), Type::text) << text;
  }
}

TEST_F(Csv, RefusesBadFilesAndOptions) {
  // The text with a zero byte states its length of 12, since a plain literal would end at that
  // byte. 1 << 20 commas make 1048577 fields, just one above the limit.
  const std::initializer_list<Case> cases{
      {"", "table.csv': It is empty"},
      {"\uFEFF\n \n", "It is empty"},
      {"a\n1\n", "after the 9 skipped lines", {{"skip_rows", 9}}},
      {std::string("a,b\n1,2\n3,\0\n", 12), "binary"},
      {"a,b\n1,2\n3,\"4\n5,6\n7,8\n", "line 3 never closes"},
      {"\"a,b\n1,2\n", "line 1 never closes"},
      {"\"a\"b\n", "closing quote on line 1."},
      {"\"a\";\"b\"\n1;2\n",
       "line 1. A quote there is followed by a semicolon, so "
       "the fields may be separated by semicolons"},
      {"\"a\"\t\"b\"\n", "followed by a tab"},
      {std::string(1 << 20, ','), "Line 1 has more than 1048576 fields", {{"header", 0}}},
      {std::string(1 << 20, ',') + "\r", "Line 1 has more than 1048576 fields"},
      {"a\n", "'b'", {{"output_columns", List{"b"}}}},
      {"a\n", "'delimiter' must not be empty", {{"delimiter", ""}}},
      {"a\n", "'delimiter' and 'quote_char'", {{"delimiter", "\""}}},
      {"a\n", "'quote_char' must be one character", {{"quote_char", "''"}}},
      {"a\n", "'row_limit' must not be negative", {{"row_limit", -1}}},
      {"a\n", "'header' must be 0 or 1", {{"header", "yes"}}},
      {"a\n", "'separator' is not known", {{"separator", ";"}}}};
  for (const auto& [text, message, options] : cases)
    EXPECT_THAT(test::messageOf<Error>([&] { return read(text, options, 1); }), HasSubstr(message));
  EXPECT_THAT(test::messageOf([&] { return csv::read(folder / "absent.csv"); }), HasSubstr("absent.csv"));
}

TEST_F(Csv, ReadsBackWhatItWrote) {
  const Table table = awkwardTable();
  Table named = table;  // A column without a name comes back named after its position.
  named.rename("", fmt::format("X{}", table.positionOf("") + 1));
  // Chunks of 16 cut through the written cells, quoted ones included.
  EXPECT_EQ(spelled(writtenAndRead(table, 16)), spelled(named));
  for (const std::string& name : table.names()) {
    // A column by itself is a harder case: a missing cell could be written as an empty line, and
    // reading drops those at the end of a file.
    const Table alone{{name, table.column(name)}};
    EXPECT_EQ(spelled(writtenAndRead(alone)), spelled(Table{{name.empty() ? "X1" : name, table.column(name)}}));
  }
}

TEST_F(Csv, WritesPlainCellsPlainly) {
  // A missing cell is written as nothing, and 2.0 keeps its point so that it reads back as a real.
  // Only the cell with a comma and a quote is put in quotes, with its own quote doubled.
  csv::write({{"n", columnOf({1, none})}, {"x", columnOf({2.0, 0.25})}, {"t", columnOf({"a b", "C:\\\u00e9,\""})}},
             folder / "plain.csv");
  EXPECT_EQ(kembrik::readFile(folder / "plain.csv"), "n,x,t\n1,2.0,a b\n,0.25,\"C:\\\u00e9,\"\"\"\n");
}

TEST_F(Csv, KeepsEveryBitAndRowOfALargeTable) {
  // The fixed seed gives the same table at each run.
  std::mt19937_64 random(1);
  ColumnBuilder reals;
  ColumnBuilder texts;
  for (int row = 0; row < 60'000; ++row) {
    // Odd rows take any 64 bits as a double, extremes and infinities included; even rows take
    // values of up to three decimals between -500 and 499.999.
    const double real = row % 2 ? std::bit_cast<double>(random()) : std::round(random() % 1'000'000 - 5e5) / 1000;
    // The text of a NaN does not tell which of its many bit patterns it had, so a missing cell
    // takes its place.
    reals.append(std::isnan(real) ? none : real);
    // Row 500 holds 20,000 line breaks, twice the chunk size used below, so one quoted cell runs
    // across several chunks. Every seventh row is missing.
    texts.append(row % 7 ? Value(std::to_string(row) + std::string(row == 0 || row == 500 ? 20'000 : row % 3, '\n'))
                         : none);
  }
  const Table table{{"real", std::move(reals).finish()}, {std::string(10'000, 't'), std::move(texts).finish()}};
  EXPECT_TRUE(rowsOf(writtenAndRead(table, 10'000)) == rowsOf(table));
}

}  // namespace
}  // namespace quenfold::ulmoq
