/*
 * Checks what the readers of labelled folders say about files and folders that the user has no
 * permission to read. A table gives each reader the same shape: write a usable file, read a folder
 * into counts as text, and word the expected message, so that one test can loop over them. The
 * files are made and opened to everyone first, then some are locked, and only then does the
 * reading run as an ordinary user, whose output carries both counts and messages. A second test
 * does the same for the annotation file of the object detector.
 */
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include <sys/stat.h>

#include <quenfold/Models/Tasks/ActivityClassification/VxActivityClassifier.hpp>
#include <quenfold/Models/Tasks/ImageClassification/VxImageClassifier.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/VxObjectDetector.hpp>
#include <quenfold/Models/Tasks/SoundClassification/VxSoundClassifier.hpp>
#include <quenfold/Models/Tasks/TextClassification/VxTextClassifier.hpp>

#include "Support/DrawnShapes.hpp"
#include "Support/OrdinaryUser.hpp"
#include "Support/Outcomes.hpp"
#include "Support/SoundFiles.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using testing::HasSubstr;

/// How many items of each label, one line a label: "kitchen: 2".
std::string countsOf(const std::map<std::string, std::size_t>& counts) {
  std::string text;
  // The map is sorted by label, so the lines come in alphabetical order whatever order the folders
  // were read in.
  for (const auto& [label, count] : counts) text += label + ": " + std::to_string(count) + "\n";
  return text;
}

std::string countsOf(const LabeledFiles& files) {
  std::map<std::string, std::size_t> counts;
  for (const auto& [label, ofLabel] : files) counts[label] = ofLabel.size();
  return countsOf(counts);
}

/// A reader of label folders: how it writes a usable file, how it reads a folder into counts by label, and how it names
/// a file that it cannot read.
struct Reader {
  std::string name;
  // With its point, since it is appended directly to a name such as "kitchen/1".
  std::string extension;
  // Must replace what is at the path, as the test has already put an empty file there.
  std::function<void(const std::string& path)> write;
  std::function<std::string(const URL& folder)> read;
  // The whole message with its line end, to be found word for word in the output.
  std::function<std::string(const std::string& path)> unreadable;
};

// "Permission denied" is the system's own text for the error EACCES.
std::string skipped(const std::string& kind, const std::string& path) {
  return "Skipped " + kind + " " + path + ", which cannot be read: Permission denied.\n";
}

const Reader readers[] = {
    {"texts", ".txt", [](const std::string& path) { std::ofstream(path) << "the kettle sings"; },
     [](const URL& folder) {
       std::map<std::string, std::size_t> counts;
       for (const auto& [label, texts] : VxTextClassifier::DataSource::labeledDirectories(folder).labeledTexts())
         counts[label] = texts.size();
       return countsOf(counts);
     },
     [](const std::string& path) { return skipped("text file", path); }},
    {"images", ".png", [](const std::string& path) { drawShapes(path, 8, 8, {}); },
     [](const URL& folder) {
       return countsOf(VxImageClassifier::DataSource::labeledDirectories(folder).labeledImages());
     },
     [](const std::string& path) {
       return "The image '" + path + "' cannot be read: Permission denied. It is skipped.\n";
     }},
    {"sounds", ".wav", [](const std::string& path) { writeSound(path, tone(440, 16000, 16000), 16000); },
     [](const URL& folder) {
       return countsOf(VxSoundClassifier::DataSource::labeledDirectories(folder).labeledSounds());
     },
     [](const std::string& path) { return skipped("audio file", path); }},
    {"recordings", ".csv", [](const std::string& path) { std::ofstream(path) << "x\n1\n2\n3\n"; },
     [](const URL& folder) {
       const VxDataTable table =
           VxActivityClassifier::DataSource::labeledDirectories(folder).labeledSensorData({"x"}, "label");
       // Counts rows by label. Each recording written above has three readings, yet the test
       // expects "bathroom: 2" for two files, so a file has to become one row and not three.
       std::map<std::string, std::size_t> counts;
       // A row without a label is counted under an empty name, which shows up as a line of its
       // own.
       for (const VxDataValue& label : table["label"]) ++counts[label.stringValue().value_or("")];
       return countsOf(counts);
     },
     [](const std::string& path) { return skipped("text file", path); }},
};

TEST(FolderSources, NameEachFileAndLabelFolderThatAnOrdinaryUserCannotRead) {
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    const TemporaryFolder folder = TemporaryFolder::forEveryone();
    // `folder.write` puts an empty file in place and returns its path, which the reader's own
    // `write` then fills.
    for (const char* name : {"kitchen/1", "kitchen/2", "kitchen/locked", "bathroom/1", "bathroom/2", "grey/1"})
      reader.write(folder.write(std::string(name) + reader.extension, ""));
    // Has to come before the two locks below, which it could otherwise undo.
    openToEveryone(folder.path());
    const std::string locked = folder / ("kitchen/locked" + reader.extension);
    chmod(locked.c_str(), 0);
    // The folder itself is locked, not the file in it, so its contents cannot even be listed.
    chmod((folder / "grey").c_str(), 0);

    // The counts are printed so that they arrive in the same captured text as the messages about
    // what was skipped.
    const std::string output = outputAsOrdinaryUser([&] { std::cout << reader.read(URL(folder.path())); });
    EXPECT_THAT(output, HasSubstr(reader.unreadable(locked)));
    EXPECT_THAT(output, HasSubstr(skipped("folder", folder / "grey")));
    // Kitchen has three files and counts two, as one is locked. A line for "grey" would sort
    // between these two, so finding them next to each other shows that the locked folder gives no
    // count.
    EXPECT_THAT(output, HasSubstr("bathroom: 2\nkitchen: 2\n"));
    chmod((folder / "grey").c_str(), 0755);  // so that the folder can be removed
  }
}

TEST(FolderSources, NameTheAnnotationFileThatAnOrdinaryUserCannotRead) {
  const TemporaryFolder folder = TemporaryFolder::forEveryone();
  // The image stays readable, so the annotation file is the only thing that can fail.
  drawShapes(folder / "street.png", 8, 8, {});
  const std::string annotations =
      folder.write("annotations.json", R"([{"imagefilename": "street.png", "annotation": []}])");
  openToEveryone(folder.path());
  chmod(annotations.c_str(), 0);

  const std::string output = outputAsOrdinaryUser([&] {
    static_cast<void>(VxObjectDetector::DataSource::directoryWithImagesAndJsonAnnotation(folder.path())
                          .imagesWithObjectAnnotations());
  });
  EXPECT_THAT(output, HasSubstr(skipped("JSON file", annotations)));
  // Skipping the one JSON file leaves none, which is an error in itself. Both texts are expected,
  // since the error alone does not name the file.
  EXPECT_THAT(output, HasSubstr("Threw: Unable to find any readable JSON files."));
}

}  // namespace
}  // namespace quenfold::test
