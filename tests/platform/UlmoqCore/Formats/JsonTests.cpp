/*
 * Reads JSON texts into tables and writes tables back, comparing whole results through `spelled`
 * or looking for a phrase in the error's message. Input goes through a temporary file, and the
 * reading and error cases run with chunks of 1 and of 1000, so neither a table nor a message may
 * depend on where a chunk ends. The last test goes from a table to a file and back.
 */
#include <Kembrik/Files.hpp>

#include "Formats/Json/Reader.hpp"
#include "Formats/Json/Writer.hpp"
#include "Samples.hpp"

namespace quenfold::ulmoq {
namespace {

using Cases = std::initializer_list<std::pair<std::string, std::string>>;

// The folder is a local, so it outlives the call of `read`: the returned table is made before
// locals are destroyed.
Table readJson(std::string_view text, std::size_t chunkSize) {
  const test::TemporaryFolder folder;
  return json::read(folder.write("table.json", text), chunkSize);
}

TEST(Json, ReadsArraysAndLinesOfRecords) {
  // The first case shows how records combine: names may come in any order, a record without a name
  // leaves null in that column, 1 beside 2.5 makes the column doubles (1.0), and `true` becomes 1.
  const Cases cases{{R"([{"a":1,"b":"x"}, {"b":"{\"","a":2.5} ,{"c":true}])",
                     R"({"a":[1.0,2.5,null],"b":["x","{\"",null],"c":[null,null,1]})"},
                    {"\uFEFF{\"a\":[1,{\"k\":null}]}\r\n\n{\"a\":[]}\n{}", R"({"a":[[1,{"k":null}],[],null]})"},
                    {R"({"a":1,"a":2} {"a":null})", R"({"a":[2,null]})"},
                    {R"([{"a":[18446744073709551616,-Infinity,NaN,-1E-2,false]}])",
                     R"({"a":[[1.8446744073709552e+19,-1e999,NaN,-0.01,0]]})"},
                    {R"({"a":" \u00e9\ud83d\ude00\/\ud83d\u0041\u0000\u0001"})",
                     "{\"a\":[\" \u00e9\U0001F600/\uFFFDA\uFFFD\\u0001\"]}"},
                    {" [ ] ", "{}"}};
  for (const auto& [text, table] : cases)
    for (const std::size_t chunkSize : {1, 1000}) EXPECT_EQ(spelled(readJson(text, chunkSize)), table) << text;
}

TEST(Json, SaysWhereAFileIsWrong) {
  const Cases cases{{" \n", "table.json': It is empty"},
                    {"[{\"a\":1},\n {\"a\":}]", "Line 2, byte 7: Expected a value"},
                    {R"([{"a":1},{"a":"x)", "closing quote, but the text ends"},
                    {R"([{"a":1},{"a":2})", "',' or ']', but the text ends"},
                    {R"([{"a":1},)", "a record in braces, but the text ends"},
                    {R"([{"a":1} {"a":2}])", "',' or ']'"},
                    {R"([{"a":1}] {"a":2})", "nothing after the array"},
                    {"[1, 2]", "a record in braces"},
                    {R"({"a":1.2.3})", "a number"},
                    {R"({"a":"\u12"})", "hexadecimal"},
                    {R"({"a":{1:2}})", "a name in quotes"},
                    {R"({"a":1} {"a":"x"})", "Column 'a'"},
                    {"{\"a\":" + std::string(50'000, '['), "nested more than 100 deep"},
                    {std::string("\x89PNG\0\0", 6), "Line 1, byte 1"}};
  for (const auto& [text, message] : cases)
    for (const std::size_t chunkSize : {1, 1000})
      EXPECT_THAT(test::messageOf<Error>([&] { return readJson(text, chunkSize); }), testing::HasSubstr(message));
}

TEST(Json, RefusesRecordsThatShareNoNames) {
  // As a table these records would need 5000 columns of 5000 rows, 25 million cells with one in
  // 5000 filled.
  std::string text;
  for (int record = 0; record < 5000; ++record) text += fmt::format("{{\"{}\":1}}\n", record);
  EXPECT_THAT(test::messageOf<Error>([&] { return readJson(text, 1000); }), testing::HasSubstr("5000 different names"));
}

TEST(Json, RefusesMoreNamesThanATableHasColumns) {
  const auto recordOf = [](int first, int end) {
    std::string record = "{";
    for (int name = first; name < end; ++name) record += fmt::format("\"{}\":1,", name);
    // The closing brace replaces the last comma, so a record needs at least one name; with none it
    // would replace the opening brace.
    record.back() = '}';
    return record;
  };
  // 2^18 is 262144. The two records hold 131073 names each and share the name 131072, which makes
  // 262145 different names: one too many, though neither record is over the limit alone.
  const int most = 1 << 18;
  // Within one record, and in records that are read apart.
  for (const std::string& text : {recordOf(0, most + 1), recordOf(0, most / 2 + 1) + recordOf(most / 2, most + 1)})
    EXPECT_THAT(test::messageOf<Error>([&] { return readJson(text, 4); }),
                testing::HasSubstr("more than 262144 different names"));
}

TEST(Json, WritesStandardJsonThatItReadsBack) {
  const test::TemporaryFolder folder;
  json::write(
      {{"a", columnOf({NdArray({2, 1}, {1, std::nan("")}), none})}, {"b", columnOf({Dictionary{{1, 2}}, none})}},
      folder / "a.json");
  // JSON has no NaN and no integer keys, so NaN is written as null and the key 1 as "1".
  EXPECT_EQ(kembrik::readFile(folder / "a.json"),
            "[\n{\"a\":[[1.0],[null]],\"b\":{\"1\":2}},\n{\"a\":null,\"b\":null}\n]\n");

  Table table = awkwardTable();
  // These columns hold NaN, infinities, arrays or keys that are not text, some of them nested, and
  // would not come back the same. The whole doubles stay, so 1.0 must not return as the integer 1.
  for (const char* beyondJson : {"doubles", "lists", "dictionaries", "arrays"}) table.remove(beyondJson);
  json::write(table, folder / "b.json");
  EXPECT_EQ(spelled(json::read(folder / "b.json")), spelled(table));
}

}  // namespace
}  // namespace quenfold::ulmoq
