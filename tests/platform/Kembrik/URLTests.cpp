/*
 * Checks how URL turns paths into text and back, takes names apart and joins them, and follows
 * symbolic links.
 */
#include <gtest/gtest.h>

#include <Kembrik/URL.hpp>

#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

TEST(URL, PercentEncodingRoundTrips) {
  // '#' and '?' must be escaped, or they would start a fragment and a query; é becomes its two
  // UTF-8 bytes, C3 A9.
  for (auto [path, text] : {std::pair{"/a b/c.csv", "file:///a%20b/c.csv"},
                            {"/100%/#1?", "file:///100%25/%231%3F"},
                            {"/caf\u00e9/", "file:///caf%C3%A9/"}}) {
    EXPECT_EQ(URL(path).absoluteString(), text);
    EXPECT_EQ(URL::fromString(text), URL(path));
    EXPECT_EQ(URL::fromStringOrPath(text), URL::fromStringOrPath(path));
  }
}

TEST(URL, OtherSchemesKeepTheirPartsAndAreNoFiles) {
  // The scheme comes back in lower case; path() is decoded, while absoluteString() keeps the
  // escapes.
  const URL url = URL::fromString("HTTPS://example.org/a%20b/c.json?x=%20#top").value();
  EXPECT_FALSE(url.isFileURL());
  EXPECT_EQ(url.path(), "/a b/c.json");
  EXPECT_EQ(url.absoluteString(), "https://example.org/a%20b/c.json?x=%20#top");
}

TEST(URL, MalformedTextIsRefused) {
  // In turn: no scheme twice, a scheme that starts with a digit, a relative file path, a cut
  // escape, one that is not hexadecimal, and an escaped NUL.
  for (const char* text : {"", "/a/b", "1x://a", "file:relative", "file:///a%2", "file:///a%zz", "file:///a%00b"})
    EXPECT_EQ(URL::fromString(text), std::nullopt) << text;
}

TEST(URL, NamesAndExtensions) {
  struct Case {
    const char *path, *name, *extension, *parent;
  };
  // A closing slash does not count towards the name, a leading dot starts no extension, and the
  // root is its own parent.
  for (const Case& c : {Case{"/a/b.tar.gz", "b.tar.gz", "gz", "file:///a/"},
                        {"/a.x/b/", "b", "", "file:///a.x/"},
                        {"/.hidden", ".hidden", "", "file:///"},
                        {"/", "/", "", "file:///"}}) {
    EXPECT_EQ(URL(c.path).lastPathComponent(), c.name);
    EXPECT_EQ(URL(c.path).pathExtension(), c.extension) << c.path;
    EXPECT_EQ(URL(c.path).deletingLastPathComponent().absoluteString(), c.parent);
  }
  EXPECT_EQ(URL("/a/").appendingPathComponent("/b").appendingPathExtension("c").path(), "/a/b.c");
  EXPECT_EQ(URL("/a/b.c.d").deletingPathExtension().path(), "/a/b.c");
  EXPECT_EQ(URL("x.csv").path(), std::filesystem::current_path() / "x.csv");
}

TEST(URL, ResolvesLinksAsFarAsThePathExists) {
  const test::TemporaryFolder folder;
  folder.write("real/file", "");
  std::filesystem::create_directory_symlink(folder / "real", folder / "link");
  // The right side is resolved too, as the temporary folder may itself lie behind a link.
  EXPECT_EQ(URL(folder / "link/absent").resolvingSymlinksInPath(),
            URL(folder / "real").resolvingSymlinksInPath().appendingPathComponent("absent"));
}

}  // namespace
}  // namespace quenfold
