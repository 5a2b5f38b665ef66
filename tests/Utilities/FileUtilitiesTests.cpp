/*
 * Checks how files are found by kind, labelled by folder or file name, and how folders are made
 * ready for writing. Each test fills a fresh temporary folder with empty files, so names alone
 * decide the results, and ElementsAre also fixes their order.
 */
#include <filesystem>

#include <Kembrik/Error.hpp>

#include <quenfold/Utilities/_FileUtilities.hpp>

#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

class FileUtilities : public testing::Test {
 protected:
  void create(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) folder.write(name, "");
  }
  URL at(std::string_view name) const { return folder / name; }

  test::TemporaryFolder folder;
};

TEST_F(FileUtilities, TellsTheKindOfAFileByItsExtensionInAnyCase) {
  // The hidden image, the .gif, the .m4a and the file without an extension must appear in none of
  // the lists.
  create({"a.JPG", "b.jpeg", "c.png", "d.gif", "e.Wav", "f.aiff", "g.flac", "h.ogg", "i.mp3", "j.m4a", "k.txt", "l.csv",
          "m.json", ".hidden.png", "plain"});
  // Whatever the calls print is caught and dropped here.
  test::outputOf([&] {
    EXPECT_THAT(_FileUtilities::getReadableImageFilesInDirectory(folder.path()),
                ElementsAre(at("a.JPG"), at("b.jpeg"), at("c.png")));
    EXPECT_THAT(_FileUtilities::getReadableAudioFilesInDirectory(folder.path()),
                ElementsAre(at("e.Wav"), at("f.aiff"), at("g.flac"), at("h.ogg"), at("i.mp3")));
    EXPECT_THAT(_FileUtilities::getReadableTextFilesInDirectory(folder.path()),
                ElementsAre(at("k.txt"), at("l.csv"), at("m.json")));
    EXPECT_THAT(_FileUtilities::getReadableJsonFilesInDirectory(folder.path()), ElementsAre(at("m.json")));
    // Given a file instead of a folder, the call returns that file itself.
    EXPECT_THAT(_FileUtilities::getReadableJsonFilesInDirectory(at("m.json")), ElementsAre(at("m.json")));
  });
}

TEST_F(FileUtilities, LabelsByFolderAndSaysWhichKnownFilesItSkips) {
  // Only dog/notes.txt is to be reported, being of a known kind that is not an image. The unknown
  // extension, the deeper folder, the hidden .4.png and loose.png are passed over in silence.
  create({"dog/2.png", "dog/1.png", "dog/notes.txt", "dog/x.unheard-of", "dog/deeper/3.png", "empty/.4.png",
          ".cat/5.png", "loose.png"});
  LabeledFiles files;
  EXPECT_EQ(test::outputOf([&] { files = _FileUtilities::collectFilesLabeledByDirectoryName(at(""), kTYTypeImage); }),
            "Skipped file " + folder / "dog/notes.txt" + ".\n");
  // A hidden folder still gives a label, and a folder without usable images keeps its label with
  // an empty list.
  EXPECT_THAT(files, ElementsAre(Pair(".cat", ElementsAre(at(".cat/5.png"))),
                                 Pair("dog", ElementsAre(at("dog/1.png"), at("dog/2.png"))), Pair("empty", IsEmpty())));
  // A folder that holds the images directly is labelled by its own name, even when the path ends
  // in a slash.
  EXPECT_THAT(_FileUtilities::collectFilesLabeledByDirectoryName(at("dog/deeper/"), kTYTypeImage),
              ElementsAre(Pair("deeper", ElementsAre(at("dog/deeper/3.png")))));
}

TEST_F(FileUtilities, LabelsByTheNameUpToItsFirstPeriod) {
  create({"dog.jpg", "dog.copy.jpg", "cat.1.png", "bird"});
  // A link that leads nowhere must give no label, although its name ends in .jpg; nor must bird,
  // which has no extension.
  std::filesystem::create_symlink("nowhere", folder / "fish.jpg");
  EXPECT_THAT(_FileUtilities::collectFilesLabeledByFileName(folder.path(), kTYTypeImage),
              ElementsAre(Pair("cat", ElementsAre(at("cat.1.png"))),
                          Pair("dog", ElementsAre(at("dog.copy.jpg"), at("dog.jpg")))));
}

TEST_F(FileUtilities, MakesTheFoldersThatAWriteNeeds) {
  _FileUtilities::prepareForWriting(at("a/b/file"), false);
  // is_empty throws for a missing folder, so this shows both that a/b was made and that nothing
  // was made at its last part, "file".
  EXPECT_TRUE(std::filesystem::is_empty(folder / "a/b"));
  _FileUtilities::prepareForWriting(at("a/b/c"), true);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
}

TEST_F(FileUtilities, PassesOnThePlatformsErrors) {
  create({"file"});
  // An ordinary file stands where a folder would be needed, so making the path must fail.
  EXPECT_THROW(_FileUtilities::prepareForWriting(at("file/below"), true), KBError);
  EXPECT_THAT(test::messageOf<KBError>([&] { return _FileUtilities::readableFiles(at("absent"), kTYTypeText); }),
              HasSubstr("absent"));
}

}  // namespace
}  // namespace quenfold
