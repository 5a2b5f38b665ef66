/*
 * Checks how text is cut into tokens and folded, and how words and phrases are looked up in
 * embeddings and gazetteers. Lookups have to treat composed and decomposed accents as the same
 * text while they keep upper and lower case apart. The embedding and the gazetteer are also
 * written to a temporary folder and read back, and the copies must answer as the originals do.
 * Damaged data must end in a KBError that names the file.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <Inferra/Text/Gazetteer.hpp>
#include <Inferra/Text/Tokenizer.hpp>
#include <Inferra/Text/WordEmbedding.hpp>
#include <Inferra/VxModel.hpp>
#include <Kembrik/Files.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::inferra {
namespace {

using namespace testing;
using test::messageOf;
using Words = std::vector<std::string>;

Words tokensOf(std::string_view text, const std::string& language = {}) {
  // The tokenizer is gone after this statement, so the views must point into the text and not into
  // the tokenizer. They are copied to strings before the caller's text can go as well.
  const std::vector<std::string_view> tokens = Tokenizer(language).tokens(text);
  return {tokens.begin(), tokens.end()};
}

TEST(Tokenizer, CutsAtWordBoundariesInEveryScript) {
  // White space separates tokens and is dropped, while punctuation and emoji become tokens of
  // their own, even without a space before them. An apostrophe or a decimal point inside a word or
  // number does not cut it.
  const std::pair<const char*, Words> cases[] = {
      {"Hello, world!", {"Hello", ",", "world", "!"}},
      {"  na\u00efve\tcaf\u00e9s\n", {"na\u00efve", "caf\u00e9s"}},
      {"don't stop 3.14", {"don't", "stop", "3.14"}},
      {"I \u2764 NY\U0001F389!", {"I", "\u2764", "NY", "\U0001F389", "!"}},
      {"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643", {"\u0645\u0631\u062D\u0628\u0627", "\u0628\u0643"}},
      {"", {}},
      {" \n\t ", {}},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(tokensOf(text), tokens) << text;
}

TEST(Tokenizer, FindsTheWordsOfLanguagesWrittenWithoutSpaces) {
  for (const char* text :
       {"\u6211\u559C\u6B22\u5403\u82F9\u679C", "\u0E09\u0E31\u0E19\u0E23\u0E31\u0E01\u0E41\u0E21\u0E27"}) {
    const Words tokens = tokensOf(text);
    // The exact cuts are left open. More than one token has to come out, and joined together they
    // must give the text again, so no byte is lost or repeated.
    EXPECT_GT(tokens.size(), 1u) << text;
    std::string joined;
    for (const std::string& token : tokens) joined += token;
    EXPECT_EQ(joined, text);
  }
}

TEST(Tokenizer, KeepsIllFormedBytesAndFoldsCaseByTheLanguage) {
  // The bytes ff and fe never occur in UTF-8, and c3 opens a character that the end of the text
  // cuts off. Only the well-formed word before them is compared.
  const Words tokens = tokensOf("ok \xff\xfe bad\xc3");
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens.front(), "ok");

  for (auto [language, word, folded] : {std::tuple{"", "ISTANBUL", "istanbul"},
                                        {"tr", "ISTANBUL", "\u0131stanbul"},
                                        {"tr-TR", "\u0130z", "iz"},
                                        {"", "\u00C9COLE", "\u00e9cole"},
                                        {"", "E\u0301t\u00E9", "\u00e9t\u00e9"},
                                        {"xx-unknown", "ABC", "abc"}})
    EXPECT_EQ(Tokenizer(language).folded(word), folded) << language << ' ' << word;
}

TEST(WordEmbedding, RefusesVectorsThatCannotBeKeptAndNamesTheWord) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // Lengths are compared with that of the first word in the map's order, here "a". 1e39 is finite
  // as a double but exceeds the largest float, about 3.4e38, so it is refused like an infinity.
  const std::pair<std::map<std::string, std::vector<double>>, const char*> cases[] = {
      {{}, "at least one word"},
      {{{"a", {1, 2}}, {"b", {}}}, "'b' is empty"},
      {{{"a", {1, 2}}, {"b", {1, 2, 3}}}, "'b' has the length 3, but that of 'a' has the length 2"},
      {{{"a", {1, std::nan("")}}}, "'a' holds a number that is not finite"},
      {{{"a", {-infinity, 0}}}, "'a' holds a number that is not finite"},
      {{{"a", {1e39, 0}}}, "'a' holds a number that is not finite"},
  };
  for (const auto& [vectors, message] : cases)
    EXPECT_THAT(messageOf<KBError>([&] { return WordEmbedding(vectors, "", 1); }), HasSubstr(message)) << message;
}

TEST(WordEmbedding, ReadsItsDataFileBackAndRefusesADamagedOne) {
  const test::TemporaryFolder folder;
  const WordEmbedding embedding({{"caf\u00e9", {1, 0.5}}, {"tea", {-2, 3e-7}}}, "fr", 3);
  const std::string path = folder / "words.dat";
  embedding.writeDataFile(path);

  const WordEmbedding read = WordEmbedding::readDataFile(path);
  EXPECT_EQ(read.words(), embedding.words());
  EXPECT_THAT(read.vectors().cells(), ElementsAreArray(embedding.vectors().cells()));
  EXPECT_EQ(read.rowOf("cafe\u0301"), read.rowOf("caf\u00e9"));
  EXPECT_EQ(read.rowOf("Tea"), std::nullopt);

  const std::string bytes = kembrik::readFile(path);
  // The damage is a lost end, a cut after 20 bytes, a bare start of seven letters and one replaced
  // byte at offset 40.
  for (const std::string& damaged : {bytes.substr(0, bytes.size() - 3), bytes.substr(0, 20), std::string("LXEMBED"),
                                     bytes.substr(0, 40) + 'x' + bytes.substr(41)}) {
    const std::string copy = folder.write("damaged.dat", damaged);
    EXPECT_THAT(messageOf<KBError>([&] { return WordEmbedding::readDataFile(copy); }), HasSubstr("damaged.dat"));
  }
  const std::string model = folder / "words.vxmodel";
  VxModel("word_embedding", std::make_shared<WordEmbedding>(embedding)).writeToURL(URL(model));
  // A model file is no embedding data file, even if it holds the very same embedding.
  EXPECT_THAT(messageOf<KBError>([&] { return WordEmbedding::readDataFile(model); }), HasSubstr("words.vxmodel"));
}

TEST(WordEmbedding, KeepsOnlyTheFirstOfEquivalentWordsAlsoFromAnOlderFile) {
  // "été" with combining accents sorts before the same word with composed ones.
  const std::string decomposed = "e\u0301te\u0301", composed = "\u00e9t\u00e9";
  const WordEmbedding built({{composed, {0, 1}}, {"tea", {2, 2}}, {decomposed, {1, 0}}}, "fr", 1);

  // An older version kept both words, each with its own vector.
  const test::TemporaryFolder folder;
  // The order of these writes is the file's layout: language, number, words, vector length, then
  // the vectors row by row. Three words of length 2 need six cells.
  kembrik::ArchiveWriter older;
  older.writeText("fr");
  older.write<std::int64_t>(1);
  older.writeTexts(Words{decomposed, "tea", composed});
  older.writeCount(2);
  older.writeArray(std::vector<float>{1, 0, 2, 2, 0, 1});
  const std::string path = folder / "older.dat";
  kembrik::writeArchive(path, {.magic = "LXEMBED\x1a", .version = 1, .noun = "embedding data file"}, older.bytes());

  for (const WordEmbedding& embedding : {built, WordEmbedding::readDataFile(path)}) {
    // In byte order "e" comes before "t", and the composed letter, which starts with c3, after
    // both. The decomposed word therefore keeps row 0 with its vector {1, 0}, and "tea" moves up
    // to row 1.
    EXPECT_EQ(embedding.words(), (Words{decomposed, "tea"}));
    EXPECT_THAT(embedding.vectors().cells(), ElementsAre(1, 0, 2, 2));
    // The third spelling mixes both forms and was never stored, so the lookup has to normalize
    // what it is asked for.
    for (const std::string& word : {decomposed, composed, std::string("e\u0301t\u00e9")})
      EXPECT_EQ(embedding.rowOf(word), 0U) << word;
    EXPECT_EQ(embedding.rowOf("tea"), 1U);
  }
}

TEST(Gazetteer, GivesATextListedTwiceTheLabelThatSortsFirstAlsoAfterReading) {
  // "Amazon" stands under "river" and "company". "company" sorts first and wins, although "river"
  // is written first here.
  const Gazetteer gazetteer({{"river", {"Amazon", "Nile"}}, {"city", {"Lima", "caf\u00e9"}}, {"company", {"Amazon"}}},
                            "en");
  const test::TemporaryFolder folder;
  const std::string path = folder / "places.vxmodel";
  VxModel(std::string(Gazetteer::tag), std::make_shared<Gazetteer>(gazetteer)).writeToURL(URL(path));
  const VxModel model = VxModel::modelWithContentsOfURL(path);

  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Amazon", "company"}, {"Nile", "river"}, {"cafe\u0301", "city"}, {"lima", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, label] : cases) {
    EXPECT_EQ(gazetteer.labelOf(text), label) << text;
    const VxFeatureValue answer = model.prediction({{"text", text}}).value;
    // A text without a label gives an empty value, not an error.
    EXPECT_EQ(answer, label ? VxFeatureValue(*label) : VxFeatureValue()) << text;
  }
}

}  // namespace
}  // namespace quenfold::inferra
