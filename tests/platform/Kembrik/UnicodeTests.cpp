/*
 * Checks repair of ill-formed UTF-8, decoding of files by byte order mark, comparison under
 * canonical equivalence, and counting by user-perceived characters.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <Kembrik/Unicode.hpp>

namespace quenfold::kembrik {
namespace {

TEST(Unicode, EachIllFormedSequenceBecomesOneReplacement) {
  // A cut but so far valid sequence (E2 82) yields one replacement. C0 starts no valid sequence
  // and ED cannot be followed by A0, so there each byte yields its own.
  for (auto [bytes, repaired] : {std::pair{"caf\u00e9", "caf\u00e9"},
                                 {"a\xff!", "a\uFFFD!"},
                                 {"cut \xe2\x82", "cut \uFFFD"},
                                 {"\xc0\xaf", "\uFFFD\uFFFD"},
                                 {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"}})
    EXPECT_EQ(repairedUTF8(bytes), repaired);
}

TEST(Unicode, FilesAreDecodedByTheirByteOrderMarksAndRefusedIfIllFormed) {
  using namespace std::string_literals;
  // The literals are split because a hexadecimal escape would swallow a following 'c', and the
  // suffix s keeps embedded NULs. FF FE 00 00 also begins with the UTF-16 mark FF FE, so the
  // longer mark has to win. The surrogates D83D DE00 give 0x10000 + 0x3D * 0x400 + 0x200 =
  // 0x1F600.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"caf\u00e9", "caf\u00e9"},
      {"\xEF\xBB\xBF"
       "caf\u00e9",
       "caf\u00e9"},
      {"\xFF\xFE"
       "c\0\xE9\0"s,
       "c\u00e9"},
      {"\xFE\xFF"
       "\0c\0\xE9"s,
       "c\u00e9"},
      {"\xFF\xFE"
       "\x3D\xD8\x00\xDE"s,
       "\U0001F600"},
      {"\xFF\xFE\0\0"
       "c\0\0\0\0\xF6\x01\0"s,
       "c\U0001F600"},
      {"\0\0\xFE\xFF"
       "\0\0\0c"s,
       "c"},
      {"", ""},
      {"\xFF\xFE", ""},
      {"latin \xE9", std::nullopt},
      {"\xFF\xFE"
       "c\0\xE9"s,
       std::nullopt},
      {"\xFF\xFE"
       "\x3D\xD8"
       "c\0"s,
       std::nullopt},
      {"\xFF\xFE"
       "\x00\xDE"s,
       std::nullopt},
      {"\xFF\xFE\0\0"
       "\0\0\x11\0"s,
       std::nullopt},
      {"\xFF\xFE\0\0"
       "\0\xD8\0\0"s,
       std::nullopt},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(decodedText(bytes), text) << bytes;
}

TEST(Unicode, EquivalentSpellingsAreOneText) {
  for (auto [left, right] : {std::pair{"e\u0301", "\u00e9"}, {"\u212a", "K"}, {"q\u0307\u0323", "q\u0323\u0307"}}) {
    EXPECT_TRUE(canonicallyEqual(left, right)) << left;
    EXPECT_EQ(canonicalHash(left), canonicalHash(right)) << left;
    EXPECT_FALSE(canonicallyLess(left, right) || canonicallyLess(right, left)) << left;
  }
  EXPECT_FALSE(canonicallyEqual("\ufb01", "fi"));
  // Order goes by the composed form: U+00E9 is above 'z', though a plain 'e' is below it.
  EXPECT_TRUE(canonicallyLess("z", "e\u0301"));
}

TEST(Unicode, CharactersAreWhatAReaderCounts) {
  // Six code points make three characters: an accented letter, a flag of two regional indicators,
  // and a line break.
  EXPECT_EQ(characterCount("e\u0301\U0001F1E9\U0001F1EA\r\n"), 3u);
  EXPECT_EQ(characterPrefix("e\u0301tat", 2), "e\u0301t");
  EXPECT_EQ(characterPrefix("ab", 5), "ab");
}

}  // namespace
}  // namespace quenfold::kembrik
