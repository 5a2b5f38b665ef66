/*
 * Checks the file layer on a real file system: replacing and reading files, listing folders,
 * archives and the temporary folder of the process. The Files fixture gives each of its tests a
 * folder of its own. Errors are compared by message, which has to contain the path concerned.
 */
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <Kembrik/Archive.hpp>
#include <Kembrik/Error.hpp>
#include <Kembrik/FileManager.hpp>
#include <Kembrik/Files.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::kembrik {
namespace {

namespace fs = std::filesystem;
using test::messageOf;
using testing::HasSubstr;

class Files : public testing::Test {
 protected:
  // Names stay in the order in which the file manager gives them, so callers can check that order.
  // Hidden files are listed by default, so a leftover under a hidden name would show up too.
  std::vector<std::string> namesIn(const std::string& path, KBHiddenFiles hidden = KBHiddenFiles::list) const {
    std::vector<std::string> names;
    for (const URL& url : KBFileManager::defaultManager().contentsOfDirectoryAtURL(path, hidden))
      names.push_back(url.lastPathComponent());
    return names;
  }

  const test::TemporaryFolder folder;
};

TEST_F(Files, AWriteThatIsNotCommittedLeavesNoTrace) {
  const std::string path = folder.write("kept", "old");
  // The temporary object ends with this statement without a commit, so what was written to it must
  // vanish.
  OutputFile(path).write("new");
  EXPECT_EQ(readFile(path), "old");
  EXPECT_THAT(namesIn(folder.path()), testing::ElementsAre("kept"));
}

TEST_F(Files, AReplacedFileKeepsItsPermissionsAndTheLinksToIt) {
  const std::string path = folder.write("secret", "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  // The target is relative to the link's own folder. A write through the link has to replace the
  // target; putting the new file in place of the link would leave "secret" with its old content.
  fs::create_symlink("secret", folder / "link");
  writeFile(folder / "link", "new");
  EXPECT_EQ(readFile(path), "new");
  EXPECT_TRUE(fs::is_symlink(folder / "link"));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Files, WhatIsNoRegularFileIsRefusedByName) {
  // Opening a pipe for reading normally blocks until a writer comes, so it has to be refused
  // without such a wait.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_symlink("loop", folder / "loop");
  for (const std::string& path : {folder / "pipe", folder / "loop", folder.path(), folder / "absent/file"}) {
    EXPECT_THAT(messageOf<KBError>([&] { return readFile(path); }), HasSubstr(path));
    EXPECT_THAT(messageOf<KBError>([&] { writeFile(path, "x"); }), HasSubstr(path));
  }
}

TEST_F(Files, FoldersAreListedInOrder) {
  // Writing "a/inner" creates the folder "a". The listing shows that folder but not what is in it.
  for (const char* name : {"b", ".hidden", "a/inner"}) folder.write(name, "");
  EXPECT_THAT(namesIn(folder.path()), testing::ElementsAre(".hidden", "a", "b"));
  EXPECT_THAT(namesIn(folder.path(), KBHiddenFiles::skip), testing::ElementsAre("a", "b"));
  EXPECT_THAT(messageOf<KBError>([&] { return namesIn(folder / "b"); }), HasSubstr(folder / "b"));
}

TEST_F(Files, AnArchiveNoticesEveryChangedByteAndEveryCut) {
  constexpr ArchiveFormat format{.magic = "TESTFILE", .version = 1, .noun = "test file"};
  const std::string path = folder / "archive";
  writeArchive(path, format, "payload");
  EXPECT_EQ(readArchive(path, format).payload, "payload");

  const std::string whole = readFile(path);
  for (std::size_t position = 0; position < whole.size(); ++position) {
    std::string changed = whole;
    changed[position] ^= 0x40;
    // Flipping one bit always changes the byte. The cuts run from an empty file to one that lacks
    // just its last byte.
    for (const std::string& damaged : {changed, whole.substr(0, position), whole + "x"}) {
      folder.write("archive", damaged);
      EXPECT_THAT(messageOf<KBError>([&] { return readArchive(path, format); }), HasSubstr(path)) << position;
    }
  }
}

TEST(ArchiveReader, AllocatesNoMoreThanThePayloadHolds) {
  ArchiveWriter writer;
  // 2^61 doubles of 8 bytes would take 2^64 bytes, which wraps to 0 in 64 bits. The count must
  // therefore be checked without trusting that product.
  writer.writeCount(std::size_t{1} << 61);
  writer.write<double>(1);
  EXPECT_EQ(messageOf([&] { return ArchiveReader(writer.bytes(), "It").readArray<double>(); }),
            "It is damaged: it counts more than it holds.");
}

TEST(TemporaryDirectory, IsPrivateAndGoesWithTheProcess) {
  EXPECT_TRUE(KBTemporaryDirectory().ends_with('/'));
  EXPECT_EQ(fs::status(KBTemporaryDirectory()).permissions(), fs::perms::owner_all);

  // This style starts the program afresh, so the child makes a folder of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this line as well. With 0 as the last argument it keeps the value inherited
  // from the parent, so both agree on where the note lies.
  setenv("PARENT_FOLDER", KBTemporaryDirectory().c_str(), 0);
  const std::string note = std::string(std::getenv("PARENT_FOLDER")) + "child";
  const auto child = [&] {
    // The file makes sure that a folder that is not empty is removed too.
    writeFile(KBTemporaryDirectory() + "model", "");
    writeFile(note, KBTemporaryDirectory());
    std::exit(0);
  };
  EXPECT_EXIT(child(), testing::ExitedWithCode(0), "");
  EXPECT_NE(readFile(note), KBTemporaryDirectory());
  EXPECT_FALSE(fs::exists(readFile(note)));
}

}  // namespace
}  // namespace quenfold::kembrik
