/*
 * Trains small object detectors on pictures drawn on the spot and checks what they find, measure,
 * print and refuse. The usual path starts in the fixture: draw writes the images and returns their
 * shapes, jsonOf turns those into an annotation file, and a DataSource or VxDataTable over both
 * goes to VxObjectDetector or straight to _ImageUtilities. Files must be on disk before a source
 * is read, so the tests write first and load after. Found boxes come back as fractions of the
 * image, and shapeOf and overlap bring them to the pixel terms of the drawings. Notices and error
 * messages are often compared whole, so their wording, order and trailing spaces matter here.
 */
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <Kembrik/Files.hpp>
#include <Kembrik/Log.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>
#include <Optrel/Pictures.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/VxObjectDetector.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/Tasks/ObjectDetection/ParameterConversion.hpp"
#include "Support/Child.hpp"
#include "Support/DrawnShapes.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using DataSource = VxObjectDetector::DataSource;
using ModelParameters = VxObjectDetector::ModelParameters;
using Validation = ModelParameters::ValidationData;
using Origin = VxObjectDetector::Origin;

// Drawings are made at this size, and shapeOf scales by it, so the two must change together; the
// ranges in draw also assume it.
constexpr int imageWidth = 64, imageHeight = 48;

/// An image file and the shapes on it.
struct Drawing {
  // A bare file name as draw fills it in; one test below replaces it with a full path before
  // writing a table.
  std::string name;
  // Each x and y is the centre of the shape in pixels, not a corner. An empty list stands for an
  // image with nothing on it and is still written as a record.
  std::vector<Shape> shapes;
};

// Builds the records by plain concatenation and escapes nothing, so names, labels and keys must
// hold no quote or backslash. The two keys can be renamed to test how the properties of a file are
// recognised; the inner keys are fixed.
std::string jsonOf(const std::vector<Drawing>& drawings, const std::string& fileKey = "imagefilename",
                   const std::string& objectsKey = "annotation") {
  // A separator goes in front of an entry only when the string already holds one, which keeps a
  // comma from trailing. No drawings at all give "[]".
  std::string records;
  for (const auto& [name, shapes] : drawings) {
    std::string objects;
    for (const auto& [label, x, y, width, height] : shapes)
      objects += std::string(objects.empty() ? "" : ", ") + R"({"label": ")" + label + R"(", "coordinates": {"x": )" +
                 std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "width": )" + std::to_string(width) +
                 R"(, "height": )" + std::to_string(height) + "}}";
    records += std::string(records.empty() ? "" : ",\n") + R"({")" + fileKey + R"(": ")" + name + R"(", ")" +
               objectsKey + R"(": [)" + objects + "]}";
  }
  // The closing bracket is the last character; a test below relies on this to insert one more
  // record just before it.
  return "[" + records + "]";
}

/// The centre and size of a box in pixels, from its corner and size in fractions of the image.
Shape shapeOf(const VxObjectDetector::ObjectAnnotation& found) {
  // The middle of the box is taken, not its origin, because Shape counts from the centre. A midX
  // of 0.25 becomes 16 pixels on an image 64 wide.
  const PXRect& box = found.boundingBox;
  return {found.label, box.midX() * imageWidth, box.midY() * imageHeight, box.size.width * imageWidth,
          box.size.height * imageHeight};
}

// Intersection over union of two boxes given by centre and size. Two boxes of 10 by 10 with
// centres 5 apart sideways share 5 * 10 = 50 pixels of 200 - 50 = 150, which gives a third.
double overlap(const Shape& one, const Shape& other) {
  const double width = std::min(one.x + one.width / 2, other.x + other.width / 2) -
                       std::max(one.x - one.width / 2, other.x - other.width / 2);
  const double height = std::min(one.y + one.height / 2, other.y + other.height / 2) -
                        std::max(one.y - one.height / 2, other.y - other.height / 2);
  // Boxes that are apart give a negative extent. Without this return, two boxes apart both ways
  // would multiply two negatives into a positive overlap.
  if (width <= 0 || height <= 0) return 0;
  return width * height / (one.width * one.height + other.width * other.height - width * height);
}

// GoogleTest builds a new fixture for each test, so every test has its own folder and starts the
// random sequence again from the same seed. Adding a draw early in a test shifts all the positions
// drawn after it in that test.
class ObjectDetector : public Test {
 protected:
  /// Draws images into `folder`: in each group of four, a red box on the left of the first, a red box and a blue disc
  /// on the right of the second and the third, and nothing on the fourth.
  std::vector<Drawing> draw(const std::string& folderName, int count) {
    std::filesystem::create_directories(folder / folderName);
    std::vector<Drawing> drawings;
    for (int index = 0; index < count; ++index) {
      // The name contains a hash, a space and a letter outside ASCII, so every test that passes
      // these paths on also covers characters that a URL has to escape. Names depend only on the
      // index, so drawing twice into one folder reuses them.
      Drawing& drawing = drawings.emplace_back(Drawing{"#" + std::to_string(index) + " \u00e9.png"});
      // Of 16 images, 12 get a box and 8 of these a disc as well. Box centres from 10 to 22 with
      // widths up to 16 keep boxes between 2 and 30 pixels across.
      if (index % 4 != 3)
        drawing.shapes.push_back({"box", random.uniform(10, 22), random.uniform(12, 36), random.uniform(10, 16), 12});
      // Disc centres from 42 to 54 with a width of 14 keep discs between 35 and 61 pixels across,
      // so they never touch a box or the edge. The tallest, 18 pixels, still fits between 3 and 45
      // of the 48 rows.
      if (index % 4 == 1 || index % 4 == 2)
        drawing.shapes.push_back({"disc", random.uniform(42, 54), random.uniform(12, 36), 14, random.uniform(12, 18)});
      drawShapes(folder / (folderName + "/" + drawing.name), imageWidth, imageHeight, drawing.shapes);
    }
    return drawings;
  }

  /// A folder of drawings with their annotation file.
  DataSource source(const std::string& folderName, int count) {
    // The inner call to draw runs before the write, so the images exist by the time their
    // annotation file does. The shapes are not returned; a test that needs them calls draw itself.
    folder.write(folderName + "/annotations.json", jsonOf(draw(folderName, count)));
    return DataSource::directoryWithImagesAndJsonAnnotation(folder / folderName);
  }

  /// A detector trained quickly, to look at anything but what it finds.
  VxObjectDetector quicklyTrained(const ModelParameters& parameters = {.batchSize = 2, .maxIterations = 2}) {
    // Four images are one whole group, so both classes occur in training. The data source is
    // written anew on each call, and a caller's own parameters replace the defaults altogether.
    return VxObjectDetector(source("quick", 4), Origin::center, parameters);
  }

  TemporaryFolder folder;
  // The fixed seed makes the drawings repeatable from run to run.
  kembrik::Random random{1};
};

TEST_F(ObjectDetector, FindsTheShapesWhereTheyAreAndAnswersAlikeOnEveryRoad) {
  // Sixteen images are four whole groups. This is the one detector here trained for long enough to
  // judge its finds.
  const VxObjectDetector detector(source("train", 16), Origin::center, {.batchSize = 8, .maxIterations = 120});
  EXPECT_GT(detector.trainingMetrics().meanAveragePrecision().IoU50, 0.9);
  EXPECT_THAT(detector.description(),
              StartsWith("ObjectDetector\n\nParameters\nMax Iterations: Optional(120)\nBatch Size: Optional(8)\n"
                         "\nPerformance on Training Data\n----------------------------------\nMean Average Precision"));

  // These positions continue the random sequence after the training images, so the detector is
  // judged on places drawn afresh.
  const std::vector<Drawing> unseen = draw("test", 4);
  std::vector<URL> files;
  for (const Drawing& drawing : unseen) files.push_back(folder / ("test/" + drawing.name));
  const auto found = detector.predictions(files);
  // An assertion that stops the test, since the loop below indexes both lists with the same
  // number.
  ASSERT_EQ(found.size(), unseen.size());
  for (std::size_t image = 0; image < unseen.size(); ++image) {
    // The fourth image is empty. Finds of low confidence are tolerated there, and finding nothing
    // passes too, since Each accepts an empty list.
    if (unseen[image].shapes.empty()) {
      EXPECT_THAT(found[image], Each(Field(&VxObjectDetector::ObjectAnnotation::confidence, Lt(0.3)))) << image;
    }
    for (const Shape& shape : unseen[image].shapes) {
      // Takes the first find with the label, so a poor one listed ahead of a good one fails the
      // checks below. An image holds at most one shape of each label, so the label is enough to
      // pair them.
      const auto best = std::ranges::find(found[image], shape.label, &VxObjectDetector::ObjectAnnotation::label);
      // Stops the test here, because the next lines dereference the iterator.
      ASSERT_NE(best, found[image].end()) << shape.label << " in image " << image;
      // For a box of 12 by 12, a sideways shift of 3 pixels shares 9 * 12 = 108 of 180 pixels,
      // exactly 0.6, which already fails.
      EXPECT_GT(overlap(shapeOf(*best), shape), 0.6) << shape.label << " in image " << image;
      EXPECT_GT(best->confidence, 0.3);
    }
  }
  // One image alone must give the same first box as it did in the batch. The second image has a
  // box and a disc, so neither list is empty by now.
  EXPECT_EQ(detector.prediction(files[1]).front().boundingBox, found[1].front().boundingBox);
  EXPECT_THAT(detector.predictions({}), IsEmpty());

  // Written only now because draw leaves no annotation file, and the data source on the folder
  // needs one.
  folder.write("test/annotations.json", jsonOf(unseen));
  const VxObjectDetectorMetrics metrics =
      detector.evaluation(DataSource::directoryWithImagesAndJsonAnnotation(folder / "test"));
  EXPECT_GT(metrics.meanAveragePrecision().IoU50, 0.9);
  // The results are keyed by class in sorted order, and ElementsAre allows no further class.
  EXPECT_THAT(metrics.averagePrecision().IoU50, ElementsAre(Key("box"), Key("disc")));

  // The detector's model is also compared with one that has been through a file, with the
  // prediction for the second image as the expected value.
  const VxModel model = expectSameModelFromFile(
      detector,
      {{{{"image", pixelsOf(files[1])}}, detector.model().prediction({{"image", pixelsOf(files[1])}}).value}});
  // The model that came back from the file must report as many scores as the detector found
  // objects in that image.
  EXPECT_THAT(model.prediction({{"image", pixelsOf(files[1])}}).scores, SizeIs(found[1].size()));
}

TEST_F(ObjectDetector, SaysThatMemoryRanOutAndInWhatWhereTheAddressSpaceRunsShort) {
  // The check depends on a limit on the address space, so it is skipped where canLimitAddressSpace
  // is false.
  if (!canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  // With little room to spare the network cannot be trained; with more, it may be, as the heap that earlier tests left
  // may hold it. Either way, nothing crashes for want of room for the code that oneDNN writes, and no words of its
  // own reach the user.
  const DataSource images = source("train", 4);
  // The drawings are made before the loop, outside any shortage, so only loading and training run
  // short.
  for (const std::size_t megabytes : {1, 14, 24, 46, 66}) {
    // The value returned is the verdict: 0 when training succeeded, 1 when the error speaks of
    // memory in the expected words, 2 when it is a QuenfoldError with other words.
    const auto status = statusOfChild([&] {
      // One thread throughout, so that no team of threads is started as the limit falls.
      const kembrik::ThreadLimit serial(1);
      // The shift turns megabytes into bytes: 14 becomes 14680064. The cast comes first so that
      // the shift is done in the type of the limit.
      const ShortOfMemory shortage(static_cast<rlim_t>(megabytes) << 20);
      try {
        static_cast<void>(VxObjectDetector(images, Origin::center, {.batchSize = 2, .maxIterations = 2}));
      } catch (const QuenfoldError& error) {
        // Only the start of the message is compared, so the rest may name whatever the detector
        // was doing at the time.
        return std::string_view(error.what()).starts_with("Memory ran out while the detector") ? 1 : 2;
      }
      return 0;
    });
    // At one megabyte success is not accepted either, which proves that the limit takes hold. At
    // the larger sizes both outcomes pass.
    if (megabytes == 1) {
      EXPECT_EQ(status, 1) << "with the least room";
    }
    // An empty status fails this matcher, as does the 2 for a wrong message.
    EXPECT_THAT(status, Optional(AnyOf(0, 1))) << megabytes << " MB to spare";
  }
}

// Runs five pairs of image folder and annotation file through the loader and expects the same
// table from each, whatever the properties are called and whether or not the folder is reached
// through a link.
TEST_F(ObjectDetector, LoadsAnnotationsUnderAnyPropertyNamesAndThroughLinks) {
  std::vector<Drawing> drawings = draw("images", 3);
  std::vector<std::string> paths;
  // The expected paths are resolved, because the table is to give the real location even when the
  // images are read through the link made below.
  for (const Drawing& drawing : drawings)
    paths.push_back(URL(folder / ("images/" + drawing.name)).resolvingSymlinksInPath().path());
  std::filesystem::create_directory_symlink(folder / "images", folder / "link");
  const std::string plain = folder.write("plain.json", jsonOf(drawings));
  // From here on the first record has an empty object list, so the renamed object property cannot
  // be told from the first record alone.
  drawings[0].shapes.clear();
  const std::string renamed = folder.write("renamed.json", jsonOf(drawings, "file", "objects"));
  // This record names a file that is not in the folder. The extra file must still give just the
  // three paths of the others.
  drawings.push_back({"absent.png", {{"box", 1, 1, 1, 1}}});
  const std::string extra = folder.write("extra.json", jsonOf(drawings));

  for (const auto& [images, annotations] :
       {std::pair{"images", plain}, {"images", renamed}, {"link", plain}, {"link", renamed}, {"images", extra}}) {
    const VxDataTable table =
        DataSource::directoryWithImages(folder / images, annotations).imagesWithObjectAnnotations();
    // Renamed properties appear under the standard names, and the order of the columns is checked
    // as well.
    EXPECT_THAT(table.columnNames(), ElementsAre("imagefilename", "annotation", "imagePath")) << annotations;
    EXPECT_THAT(table.column<std::string>("imagePath").materialize().toArray(), ElementsAreArray(paths)) << images;
    // The second image has a box and a disc; its record was left unchanged when the first was
    // emptied.
    EXPECT_EQ(table["annotation"][1].sequenceValue()->count(), 2);
  }
  // Here the property names are given rather than found. All three images stay, including the one
  // whose object list is empty.
  EXPECT_EQ(_ImageUtilities::getImageURLsAndObjectAnnotations(
                DataSource::directoryWithImages(folder / "images", renamed), "file", "objects")
                .size()
                .rows,
            3);
}

TEST_F(ObjectDetector, PutsTheImagesOwnPathInPlaceOfAPathThatTheRecordsCarry) {
  const std::vector<Drawing> drawings = draw("images", 3);
  std::string json = jsonOf(drawings);
  // The inserted text is 36 characters long, so a step of 40 lands inside the key after it and
  // well before the next record. The record no longer begins with the searched text once the new
  // property stands in front, so none is changed twice.
  for (std::size_t at = 0; (at = json.find(R"({"imagefilename")", at)) != std::string::npos; at += 40)
    json.insert(at + 1, R"("imagePath": "elsewhere/other.png", )");
  const VxDataTable table = DataSource::directoryWithImages(folder / "images", folder.write("carried.json", json))
                                .imagesWithObjectAnnotations();
  // A wrong count stops the test before the loop reads rows that are not there.
  ASSERT_EQ(table.size().rows, 3) << table;
  // The carried property must not add a fourth column. The order is left open, since the record
  // now lists its properties differently.
  EXPECT_THAT(table.columnNames(), UnorderedElementsAre("imagefilename", "annotation", "imagePath"));
  // Each path is rebuilt from the file name in the same row, so paths that were right but in the
  // wrong rows would also fail.
  for (std::int64_t row = 0; row < 3; ++row)
    EXPECT_EQ(*table["imagePath"][row].stringValue(),
              URL(folder / ("images/" + *table["imagefilename"][row].stringValue())).resolvingSymlinksInPath().path());
}

// Compares the whole output each time, so a notice about a file that was in fact used fails just
// as a missing notice does.
TEST_F(ObjectDetector, SaysWhichFilesItLeavesOutAndOfNoOthers) {
  const std::vector<Drawing> drawings = draw("images", 3);
  const std::string notes = folder.write("images/notes.txt", "");
  const std::string annotations = folder.write("images/annotations.json", jsonOf(drawings));
  const auto skipped = [](const std::string& path) { return "Skipped file " + path + ".\n"; };
  // The annotation file lies among the images, yet only the notes may be reported.
  const DataSource together = DataSource::directoryWithImagesAndJsonAnnotation(folder / "images");
  EXPECT_EQ(outputOf([&] { return together.imagesWithObjectAnnotations(); }), skipped(notes));
  // Inspecting prints the same notice as loading, and again on the same source: having been
  // reported once does not silence it.
  EXPECT_EQ(outputOf([&] { return together.inspect(); }), skipped(notes));

  // A named annotation file among the images is read, and another JSON file there is left out.
  const std::string spare = folder.write("images/spare.json", "[]");
  // The named file is the only JSON file read, so the spare one needs no records to be harmless.
  const DataSource named = DataSource::directoryWithImages(folder / "images", annotations);
  EXPECT_EQ(outputOf([&] { return named.imagesWithObjectAnnotations(); }), skipped(notes) + skipped(spare));

  // So is whatever lies beside an annotation file in a folder of its own, and any other among the images.
  folder.write("records/annotations.json", jsonOf(drawings));
  const std::string readme = folder.write("records/readme.txt", "");
  // The spare file goes first, so the JSON file still among the images is the one that was used
  // before and is now surplus.
  std::filesystem::remove(spare);
  const DataSource apart = DataSource::directoryWithImages(folder / "images", folder / "records");
  // The notices for the annotation folder come before those for the image folder. The file
  // images/annotations.json now counts as left out, because the records come from the other
  // folder.
  EXPECT_EQ(outputOf([&] { return apart.imagesWithObjectAnnotations(); }),
            skipped(readme) + skipped(annotations) + skipped(notes));
}

TEST_F(ObjectDetector, SaysWhichRecordsItLeavesOutForWantOfAnImage) {
  std::vector<Drawing> drawings = draw("images", 3);
  const std::string notes = folder.write("images/notes.txt", "");
  // Inserted second, so it becomes record 1, and the images drawn second and third move to records
  // 2 and 3.
  drawings.insert(drawings.begin() + 1, {"gone.png", drawings[0].shapes});
  // This file exists but is no image, so its record, number 4, is treated like that of a missing
  // file.
  drawings.push_back({"notes.txt", drawings[0].shapes});
  std::string json = jsonOf(drawings);
  // Goes in just before the closing bracket as record 5, with no file name at all. jsonOf cannot
  // write such a record, hence the edit of the text.
  json.insert(json.size() - 1, R"(, {"annotation": []})");
  const std::string annotations = folder.write("records.json", json);
  // Records are counted from 0 in the notices.
  const auto record = [&](int row) {
    return "Record " + std::to_string(row) + " of the annotation file '" + annotations + "' ";
  };
  const std::string notInFolder = "', which is not an image in '" + folder / "images" + "'; the record is left out.\n";
  // Skipped files are reported first, then the records in the order of the file.
  const std::string notices = "Skipped file " + notes + ".\n" + record(1) + "names the image 'gone.png" + notInFolder +
                              record(4) + "names the image 'notes.txt" + notInFolder + record(5) +
                              "names no image; the record is left out.\n";
  const DataSource source = DataSource::directoryWithImages(folder / "images", annotations);
  // The optional lets the table out of the lambda, whose output is what outputOf returns.
  std::optional<VxDataTable> table;
  EXPECT_EQ(outputOf([&] { table = source.imagesWithObjectAnnotations(); }), notices);
  EXPECT_EQ(table->size().rows, 3);
  // Training may print more than the notices, so here they need only occur, in one piece.
  EXPECT_THAT(outputOf([&] { return VxObjectDetector(source, Origin::center, {.batchSize = 2, .maxIterations = 1}); }),
              HasSubstr(notices));
}

// Follows three unusable images, one cut short, one damaged and one that is no regular file,
// through loading, training, evaluation and prediction. Each is to be reported under the path the
// user knows, and the four good images are to be used.
TEST_F(ObjectDetector, LeavesOutAnImageThatIsNotUsableAndNamesItByItsOwnPath) {
  std::vector<Drawing> drawings = draw("images", 4);
  const std::string png = kembrik::readFile(folder / ("images/" + drawings[0].name));
  // Half of the file keeps a proper beginning, so the fault shows only when the decoder runs out
  // of data.
  const std::string cut = folder.write("images/cut.png", png.substr(0, png.size() / 2));
  const std::string damaged = folder.write("images/damaged.png", withDamagedPixels(png));
  const std::string zero = folder / "images/zero.png";
  // The device yields zeros without end, so reading it to the end would never finish. The link has
  // to be turned down for what it points to, not for its content.
  std::filesystem::create_symlink("/dev/zero", zero);
  // Three records join the four good ones, so loading must keep 4 of 7 rows.
  for (const char* name : {"cut.png", "damaged.png", "zero.png"}) drawings.push_back({name, drawings[0].shapes});
  folder.write("images/annotations.json", jsonOf(drawings));
  const DataSource images = DataSource::directoryWithImagesAndJsonAnnotation(folder / "images");
  const std::string notices =
      "The image '" + cut + "' cannot be decoded: it ends too early.\nSkipped malformatted image file " + cut +
      ".\nThe image '" + damaged +
      "' cannot be decoded: its compressed pixels are damaged (IDAT: invalid block type).\n"
      "Skipped malformatted image file " +
      damaged + ".\nThe image '" + zero + "' cannot be read: it is not a regular file. It is skipped.\n";

  // The row count is checked inside the lambda, so one load serves both checks.
  EXPECT_EQ(outputOf([&] { EXPECT_EQ(images.imagesWithObjectAnnotations().size().rows, 4); }), notices);
  std::optional<VxObjectDetector> detector;
  // Training may print more, so the notices need only occur. The target of the link must not
  // appear, as the user gave the path of the link.
  EXPECT_THAT(
      outputOf([&] { detector.emplace(images, Origin::center, ModelParameters{.batchSize = 2, .maxIterations = 2}); }),
      AllOf(HasSubstr(notices), Not(HasSubstr("/dev/zero"))));
  EXPECT_THAT(outputOf([&] { EXPECT_FALSE(detector->evaluation(images).error()); }), HasSubstr(notices));
  // Asked for a prediction on one such file alone, the detector cannot leave it out, so it throws
  // and names the file.
  for (const std::string& unusable : {cut, damaged})
    EXPECT_THAT(messageOf<KBError>([&] { return detector->prediction(URL(unusable)); }), HasSubstr(unusable));

  // A table that names the files, also to validate on, gives the same notices, once for each file that it names.
  for (Drawing& drawing : drawings) drawing.name = folder / ("images/" + drawing.name);
  // The last file, the link, is now named twice, so the table has 8 rows for 7 files. The notices
  // must still mention it once.
  drawings.push_back(drawings.back());
  const VxDataTable table(URL(folder.write("table.json", jsonOf(drawings, "path", "objects"))));
  ASSERT_EQ(table.size().rows, 8);
  const ModelParameters validated{
      .validation = Validation::table(table, "path", "objects"), .batchSize = 2, .maxIterations = 2};
  std::optional<VxObjectDetector> fromTable;
  // The notices come twice, once for the training table and once for the same table used for
  // validation.
  EXPECT_EQ(outputOf([&] { fromTable.emplace(table, "path", "objects", Origin::center, validated); }),
            notices + notices);
  EXPECT_TRUE(fromTable->validationMetrics().isValid());
  EXPECT_EQ(outputOf([&] { EXPECT_FALSE(fromTable->evaluation(table, "path", "objects").error()); }), notices);
}

// Each case pairs a source with the exact message it must give. The folders and files are prepared
// first because the sources point at them.
TEST_F(ObjectDetector, RefusesAnnotationsThatItCannotUseAndSaysWhy) {
  const std::vector<Drawing> drawings = draw("images", 2);
  // A record with a proper box for an image that exists nowhere, to tell a missing image from a
  // missing annotation.
  const std::vector<Drawing> elsewhere = {{"absent.png", {{"box", 1, 1, 1, 1}}}};
  folder.write("twice/a.json", "[]");
  folder.write("twice/b.json", "[]");
  // Leaves one image and no JSON file in the folder.
  draw("none", 1);
  const struct {
    DataSource source;
    // Left empty, the property with the file names has to be found from the data; given a name,
    // that property is used. In the case named 'nothing', the object list is empty and its
    // property has an unusual name, so it is the search for annotations that fails.
    std::optional<std::string> imageColumn;
    std::string reason;
  } cases[] = {
      {DataSource::directoryWithImagesAndJsonAnnotation(folder / "twice"),
       {},
       "Expecting one JSON file with object annotations, found 2."},
      {DataSource::directoryWithImagesAndJsonAnnotation(folder / "none"),
       {},
       "Unable to find any readable JSON files. Expecting one JSON file with object annotations."},
      {DataSource::directoryWithImages(folder / "images", folder.write("empty.json", "[]")),
       {},
       "Annotation file contains 0 entries or has incorrect format."},
      {DataSource::directoryWithImages(folder / "images", folder.write("other.json", jsonOf(elsewhere, "file"))),
       {},
       "Could not automatically identify the json property used to describe filenames. Please check your annotation "
       "file contains valid filenames, for example: imagefilename:image1.jpg."},
      {DataSource::directoryWithImages(folder / "images",
                                       folder.write("nothing.json", jsonOf({{"x.png", {}}}, "file", "objects"))),
       "file",
       "Could not automatically identify the json property used to describe filenames. Please check your "
       "annotation file contains valid filenames, for example: annotation:image1.jpg."},
      {DataSource::directoryWithImages(folder / "images", folder.write("absent.json", jsonOf(elsewhere))),
       {},
       "Empty table from specified data source"},
      {DataSource::directoryWithImages(folder / "images", folder.write("plain.json", jsonOf(drawings))), "name",
       "ImageFileName column name 'imagefilename' is not present in the data table. The table has no column named "
       "'name'."},
  };
  // Loading goes through the helper alone, so no detector has to be trained for these messages.
  for (const auto& [source, imageColumn, reason] : cases)
    EXPECT_EQ(messageOf<QuenfoldError>(
                  [&] { return _ImageUtilities::getImageURLsAndObjectAnnotations(source, imageColumn); }),
              reason);
  // A file that is not there raises another type of error, and only the file name in its message
  // is checked.
  EXPECT_THAT(messageOf<KBError>([&] {
                return DataSource::directoryWithImages(folder / "images", folder / "missing.json").inspect();
              }),
              HasSubstr("missing.json"));
}

// Pins how many records are searched for a property with another name: a fifth of them, but at
// least ten, and no more than there are. 54 rows give 10, 55 give 11, and 5 give all 5.
TEST(AnnotationSearch, LooksAtAFifthOfTheRecordsButAtLeastTen) {
  const auto hit = [](const VxDataValue& value, const URL&) { return value == VxDataValue("hit"); };
  // A match on the left in row `at`, and on the right in the row before it when `before` is set.
  const auto search = [&](std::int64_t rows, std::int64_t at, bool before = false) {
    // Rows start without a match on either side, so only the cells set below can decide. The row
    // given must lie below the number of rows.
    std::vector<std::string> left(rows, "miss"), right(rows, "miss");
    left[at] = "hit";
    if (before && at > 0) right[at - 1] = "hit";
    return _ImageUtilities::findColumnWithNonDefaultName(VxDataTable{{"left", left}, {"right", right}}, URL("."),
                                                         VxDataValue::ValueType::string, "imagefilename", hit);
  };
  // The rows searched, for a table of so many rows.
  const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 1},   {5, 5},   {11, 10},  {54, 10},
                                                         {55, 11}, {60, 12}, {100, 20}, {1000, 200}};
  for (const auto& [rows, searched] : cases) {
    // A match in the last row searched is still found.
    EXPECT_EQ(search(rows, searched - 1), "left") << rows;
    // The first record with a match decides, whatever a later one holds further left.
    EXPECT_EQ(search(rows, searched - 1, true), searched > 1 ? "right" : "left") << rows;
    // One row further on is the first that is not searched, so the same match now goes unseen and
    // the search gives up with a message. Small tables have no such row.
    if (searched < rows) {
      EXPECT_THAT(messageOf<QuenfoldError>([&] { return search(rows, searched); }),
                  HasSubstr("for example: imagefilename:image1.jpg."))
          << rows;
    }
  }
  // A column that has the standard name is chosen by that name, even though its integers are
  // neither strings nor matches.
  const VxDataTable named{{"imagefilename", std::vector<std::int64_t>{1}}};
  EXPECT_EQ(_ImageUtilities::findColumnWithNonDefaultName(named, URL("."), VxDataValue::ValueType::string,
                                                          "imagefilename", hit),
            "imagefilename");
  // The standard name does not help a table without rows: that is refused before any column is
  // chosen.
  EXPECT_EQ(messageOf<QuenfoldError>([&] {
              return _ImageUtilities::findColumnWithNonDefaultName(
                  named[Range(0, 0)], URL("."), VxDataValue::ValueType::string, "imagefilename", hit);
            }),
            "Annotation file contains 0 entries or has incorrect format.");
}

TEST_F(ObjectDetector, InspectsWhatAFolderHolds) {
  const std::vector<Drawing> drawings = draw("images", 3);
  // The file has the name of an image but holds text. It counts among the raw files and not among
  // the valid images.
  folder.write("images/text.png", "text");
  // The records name the second image before the first, so the order of the records can be told
  // from the order of the folder below.
  const std::vector<Drawing> named{{drawings[1].name, {{"box", 1, 1, 1, 1}, {"box", 2, 2, 1, 1}}},
                                   {drawings[0].name, {{"disc", 1, 1, 1, 1}}},
                                   {"absent.png", {}}};
  folder.write("images/annotations.json", jsonOf(named));
  const URL first = folder / ("images/" + drawings[0].name), second = folder / ("images/" + drawings[1].name);

  const auto synopsis = DataSource::directoryWithImagesAndJsonAnnotation(folder / "images").inspect();
  // Three drawings, the text file and the annotation file make five.
  EXPECT_THAT(synopsis.rawFileURLs, SizeIs(5));
  EXPECT_THAT(synopsis.validImageFileURLs, SizeIs(3));
  // Follows the order of the records and keeps the file that does not exist.
  EXPECT_THAT(synopsis.annotatedFileURLs, ElementsAre(second, first, folder / "images/absent.png"));
  // Follows the order of the folder instead and drops the absent file.
  EXPECT_THAT(synopsis.validAnnotatedImageFileURLs, ElementsAre(first, second));
  // An image is listed once for each object of the class: the second image has two boxes and
  // appears twice.
  EXPECT_THAT(synopsis.validAnnotatedImageFileURLsPerClass,
              ElementsAre(Pair("box", ElementsAre(second, second)), Pair("disc", ElementsAre(first))));

  // With both properties renamed, inspecting does not search for them as loading does. The images
  // are still listed, the annotations stay empty, and nothing is thrown.
  folder.write("images/annotations.json", jsonOf(named, "file", "objects"));
  const auto unnamed = DataSource::directoryWithImagesAndJsonAnnotation(folder / "images").inspect();
  EXPECT_THAT(unnamed.validImageFileURLs, SizeIs(3));
  EXPECT_THAT(unnamed.annotatedFileURLs, IsEmpty());
  EXPECT_THAT(unnamed.validAnnotatedImageFileURLsPerClass, IsEmpty());

  // With the standard file name but no standard annotation property, inspecting throws.
  folder.write("images/annotations.json", jsonOf(named, "imagefilename", "objects"));
  EXPECT_EQ(messageOf<QuenfoldError>(
                [&] { return DataSource::directoryWithImagesAndJsonAnnotation(folder / "images").inspect(); }),
            "Annotation file contains 0 entries or has incorrect format.");
}

// Splits 16 images evenly in two. Four show nothing, four a box and eight both shapes, so each
// part must get two, two and four of them.
TEST_F(ObjectDetector, SplitsSoThatEachPartShowsEachSetOfClasses) {
  const DataSource images = source("images", 16);
  const VxDataTable parts = images.stratifiedSplit({1, 1}, 3);
  const auto partition = parts.column<std::int64_t>("partition").materialize().toArray();
  ASSERT_THAT(partition, SizeIs(16));
  std::map<std::pair<std::int64_t, std::int64_t>, int> perPartAndObjects;
  // The number of objects stands for the set of classes here: 0 for none, 1 for a box alone, 2 for
  // a box and a disc.
  for (std::int64_t row = 0; row < 16; ++row)
    ++perPartAndObjects[{partition[row], parts["annotation"][row].sequenceValue()->count()}];
  EXPECT_THAT(perPartAndObjects, ElementsAre(Pair(Pair(0, 0), 2), Pair(Pair(0, 1), 2), Pair(Pair(0, 2), 4),
                                             Pair(Pair(1, 0), 2), Pair(Pair(1, 1), 2), Pair(Pair(1, 2), 4)));
  // The same seed must give the same parts again.
  EXPECT_EQ(images.stratifiedSplit({1, 1}, 3).column<std::int64_t>("partition").materialize().toArray(), partition);
  // With a seed of 0 only the number of rows is checked, not how they fall.
  EXPECT_THAT(
      images.stratifiedSplit({1, 1}, 0, "imagefilename").column<std::int64_t>("partition").materialize().toArray(),
      SizeIs(16));
  // A negative seed is refused, and the message repeats it.
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return images.stratifiedSplit({1}, -1); }), HasSubstr("-1"));
  EXPECT_THAT(messageOf<QuenfoldError>([&] { return images.stratifiedSplit({1}, 1, "shapes"); }),
              HasSubstr("Selected column not in Data Table."));
}

TEST_F(ObjectDetector, ASplitKeepsAnImageOfEachClassToTrainOn) {
  std::vector<Drawing> drawings = draw("rare", 8);
  // The ninth image is the only one with this class, so a split that put it into validation would
  // leave training without the class.
  drawings.push_back({"ring.png", {{"ring", 30, 24, 14, 14}}});
  // The picture itself shows a disc; only its annotation calls it a ring.
  drawShapes(folder / "rare/ring.png", imageWidth, imageHeight, {{"disc", 30, 24, 14, 14}});
  folder.write("rare/annotations.json", jsonOf(drawings));
  const DataSource images = DataSource::directoryWithImagesAndJsonAnnotation(folder / "rare");
  std::int64_t kept = 0;
  // Half of the images go to validation, so whether the ring is drawn depends on the seed. Several
  // seeds are tried so that the case does come up.
  for (std::int64_t seed = 1; seed <= 6; ++seed) {
    // Stands before the detector so that it captures what training logs.
    const KBLogCapture log;
    const VxObjectDetector detector(
        images, Origin::center,
        {.validation = Validation::split(VxSplitStrategy::fixed(0.5, seed)), .batchSize = 2, .maxIterations = 2});
    // Must hold for every seed, whether or not the ring was drawn for validation.
    EXPECT_THAT(detector.trainingMetrics().averagePrecision().IoU50, Contains(Key("ring"))) << "seed " << seed;
    // Counts the log records that mention the class; the comparison adds 1 or 0.
    for (const KBLogRecord& record : log.records()) kept += record.text.find("class 'ring'") != std::string::npos;
  }
  EXPECT_GT(kept, 0);  // Some of the seeds draw the one image of a ring.
}

TEST_F(ObjectDetector, ValidatesAndEvaluatesOnTablesWhateverTheirColumnsAreCalled) {
  const VxDataTable images = source("images", 4).imagesWithObjectAnnotations();
  // Neither column has a standard name, so the detector must rely on the names it is given.
  const VxDataTable training{{"picture", images["imagePath"]}, {"objects", images["annotation"]}};
  // The same images and objects under other names. Its column 'picture' holds bare file names, so
  // looking for the images under the training column's name would find the wrong values instead of
  // failing.
  const VxDataTable other{
      {"file", images["imagePath"]}, {"shapes", images["annotation"]}, {"picture", images["imagefilename"]}};
  const ModelParameters quick{.batchSize = 2, .maxIterations = 2};
  // Validates once on a table whose columns are called otherwise and once on a data source, which
  // brings the standard names.
  for (const Validation& validation :
       {Validation::table(other, "file", "shapes"), Validation::dataSource(source("others", 4))}) {
    ModelParameters parameters = quick;
    parameters.validation = validation;
    const VxObjectDetector detector(training, "picture", "objects", Origin::center, parameters);
    EXPECT_TRUE(detector.validationMetrics().isValid());
    EXPECT_THAT(detector.validationMetrics().averagePrecision().IoU50, ElementsAre(Key("box"), Key("disc")));
  }

  const VxObjectDetector detector(training, "picture", "objects", Origin::center, quick);
  // Asking for validation metrics that do not exist gives an object that holds an error; nothing
  // is thrown.
  EXPECT_EQ(detector.validationMetrics().error()->description(),
            "No validation data, validation metrics not available.");
  EXPECT_THAT(detector.description(), Not(HasSubstr("Validation")));
  const VxObjectDetectorMetrics onTable = detector.evaluation(other, "file", "shapes");
  ASSERT_TRUE(onTable.isValid()) << onTable;
  // The same images under either set of names must measure exactly alike.
  EXPECT_EQ(detector.evaluation(training, "picture", "objects").averagePrecision().IoU50,
            onTable.averagePrecision().IoU50);
  // A wrong column name in an evaluation is likewise reported through the metrics, while the same
  // mistake in training throws.
  EXPECT_EQ(detector.evaluation(training, "file", "objects").error()->description(),
            "ImageURL column name 'file' is not present in the data table. ");

  VxDataTable predicted = other;
  // The predictions come from one table and are added to another. This is sound only because both
  // were built from the same columns and so have the same rows in the same order.
  predicted.addColumn(detector._model()->predictions(training, {"picture"}), "found");
  // Measures predictions already made, without the detector, restricted to the classes listed.
  const auto measured = [&](const std::vector<std::string>& classes) {
    return VxObjectDetectorMetrics::__evaluation(predicted, "file", "shapes", "found", classes)
        .averagePrecision()
        .IoU50;
  };
  // An empty list of classes means all of them, and the result must equal the detector's own
  // evaluation.
  EXPECT_EQ(measured({}), onTable.averagePrecision().IoU50);
  EXPECT_THAT(measured({"disc"}), ElementsAre(Pair("disc", onTable.averagePrecision().IoU50.at("disc"))));
  // The column holds strings rather than lists of objects, and here the mistake is thrown.
  EXPECT_THAT(messageOf<QuenfoldError>(
                  [&] { return VxObjectDetectorMetrics::__evaluation(predicted, "file", "shapes", "picture", {}); }),
              HasSubstr("picture type is not a Sequence."));
}

TEST_F(ObjectDetector, RefusesWhatItCannotTrainOnAndSaysWhy) {
  const VxDataTable images = source("images", 2).imagesWithObjectAnnotations();
  const std::string path = images.column<std::string>("imagePath")[0];
  // Makes a table of one row for a real image with the given objects, so the objects alone can be
  // at fault.
  const auto tableOf = [&](const std::string& objects) {
    const VxDataTable annotations(
        URL(folder.write("objects.json", R"([{"path": ")" + path + R"(", "objects": )" + objects + "}]")));
    return annotations;
  };
  const struct {
    VxDataTable table;
    std::string imageColumn;
    ModelParameters parameters;
    // Matched as a part of the message. Where it is the path, the error must name the image whose
    // annotation is wrong: a negative width, or a coordinate given as text.
    std::string reason;
  } cases[] = {
      {images, "picture", {}, "ImageURL column name 'picture' is not present in the data table. "},
      {images,
       "imagePath",
       {.validation = Validation::table(images, "file", "annotation")},
       "ImageFileName column name 'file' is not present in the data table. "},
      {images[Range(0, 0)], "imagePath", {}, "The DataTable is empty."},
      {images, "annotation", {}, "annotation type is not a String.\n"},
      {images, "imagePath", {.maxIterations = 0}, "max_iterations"},
      {images, "imagePath", {.batchSize = -1}, "batch_size"},
      {tableOf(R"([{"label": "box", "coordinates": {"x": 1, "y": 1, "width": -2, "height": 2}}])"), "path", {}, path},
      {tableOf(R"([{"label": "box", "coordinates": {"x": "1", "y": 1, "width": 2, "height": 2}}])"), "path", {}, path},
      {tableOf(R"([{"label": "box", "coordinates": {"x": 500, "y": 1, "width": 2, "height": 2}}])"),
       "path",
       {},
       "a box that lies outside them"},
      {tableOf("[]"), "path", {}, "holds no object to learn from"},
  };
  for (const auto& [table, imageColumn, parameters, reason] : cases) {
    // The tables made above have two columns, those taken from the source three, which tells the
    // name of the annotation column.
    const std::string annotationColumn = table.size().columns == 2 ? "objects" : "annotation";
    EXPECT_THAT(messageOf<QuenfoldError>(
                    [&] { return VxObjectDetector(table, imageColumn, annotationColumn, Origin::center, parameters); }),
                HasSubstr(reason));
  }
}

TEST_F(ObjectDetector, KeepsItsParametersAndSendsOnlyTheNumbersGiven) {
  // Each case gives the parameters, how they print, and the keys passed on in order. Numbers left
  // out print as nil and send no key.
  const struct {
    ModelParameters parameters;
    std::string description;
    std::vector<std::string> keys;
  } cases[] = {
      {{}, "Max Iterations: nil\nBatch Size: nil\n", {"image_column_name", "annotations_column_name"}},
      {{.maxIterations = 7},
       "Max Iterations: Optional(7)\nBatch Size: nil\n",
       {"image_column_name", "annotations_column_name", "max_iterations"}},
      {{.batchSize = 25, .maxIterations = -1},
       "Max Iterations: Optional(-1)\nBatch Size: Optional(25)\n",
       {"image_column_name", "annotations_column_name", "max_iterations", "batch_size"}},
  };
  for (const auto& [parameters, description, keys] : cases) {
    EXPECT_EQ(parameters.description(), description);
    std::vector<std::string> sent;
    // A maximum of -1 passes this step and is sent as it is; the test before shows that the
    // constructor refuses numbers out of range.
    for (const _TrainingOption& option : validateAndConvertParameters(parameters, "image", "objects"))
      for (const auto& entry : option.entries()) sent.push_back(entry.key);
    EXPECT_EQ(sent, keys);
  }

  const VxDataTable images = source("images", 2).imagesWithObjectAnnotations();
  ModelParameters parameters;
  EXPECT_EQ(parameters.validationData(), std::nullopt);
  // An empty table means no validation at all, and reading it back gives an empty table rather
  // than no value.
  parameters.setValidationData(VxDataTable());
  EXPECT_TRUE(parameters.validation.isNone());
  EXPECT_EQ(parameters.validationData()->size(), VxDataTable::Size());
  parameters.setValidationData(images);
  EXPECT_EQ(parameters.validationData()->size(), images.size());
  // No value, by contrast, brings back the automatic split, for which there is no table to read.
  parameters.setValidationData(std::nullopt);
  EXPECT_TRUE(parameters.validation.payload<VxSplitStrategy>());
  // The folder does not exist, yet asking for the table gives no value instead of throwing.
  parameters.validation = Validation::dataSource(DataSource::directoryWithImagesAndJsonAnnotation(folder / "absent"));
  EXPECT_EQ(parameters.validationData(), std::nullopt);

  const VxObjectDetector detector =
      quicklyTrained({.validation = Validation::none(), .batchSize = 3, .maxIterations = 1});
  EXPECT_TRUE(detector.modelParameters().validation.isNone());
  EXPECT_THAT(detector.debugDescription(),
              StartsWith("objectDetector\n----------------------------------\nMax Iterations: Optional(1)\nBatch Size: "
                         "Optional(3)\n\nPerformance on Training Data\n"));

  // The outer optional says whether metadata is passed at all, the inner one whether there is any.
  // An empty outer one calls the short form, which must write version 1; a full outer one around
  // an empty inner one passes none, and no version may be written.
  const auto versionWritten = [&](const std::optional<std::optional<VxModelMetadata>>& metadata) {
    const std::string path = folder / "Objects.vxmodel";
    if (metadata)
      detector.writeToFile(path, *metadata);
    else
      detector.writeToFile(path);
    // The version is read back from the compiled file, so the check covers what was really stored.
    return VxModel::modelWithContentsOfURL(VxModel::compileModelAtURL(path)).metadata().version;
  };
  EXPECT_EQ(versionWritten(std::nullopt), "1");
  EXPECT_EQ(versionWritten(std::optional<VxModelMetadata>()), std::nullopt);
}

TEST_F(ObjectDetector, ReadsItsMetricsFromTheModelsFields) {
  const VxObjectDetector detector = quicklyTrained();
  EXPECT_FALSE(detector._model()->hasObjectDetectorValidationMetrics());
  // After two iterations the values mean little, so only the classes are checked.
  EXPECT_THAT(detector.trainingMetrics().averagePrecision().IoU50, ElementsAre(Key("box"), Key("disc")));
  EXPECT_THAT(detector.debugDescription(), Not(HasSubstr("Validation")));
  EXPECT_EQ(detector.trellenDescription().string(), "ObjectDetector\n" + detector.trainingMetrics().description());

  const VxDataValue::DictionaryType byClass{{"car", 0.25}, {"bus", 1.0}};
  // Overwrites fields of the trained model to show that the metrics are read from it on each call
  // and not kept from training.
  detector._model()->setAttributes({{"training_mean_average_precision", std::int64_t{1}},
                                    {"training_average_precision_50", byClass},
                                    {"validation_mean_average_precision_50", 0.5}});
  EXPECT_TRUE(detector._model()->hasObjectDetectorValidationMetrics());
  const VxObjectDetectorMetrics training = detector.trainingMetrics();
  // The field holds the integer 1 where a floating-point number is expected, so it reads as 0 and
  // raises no error.
  EXPECT_EQ(training.meanAveragePrecision().variedIoU, 0);
  // The classes come out sorted, though the car was entered first.
  EXPECT_THAT(training.averagePrecision().IoU50, ElementsAre(Pair("bus", 1.0), Pair("car", 0.25)));
  EXPECT_EQ(detector.validationMetrics().meanAveragePrecision().IoU50, 0.5);
  EXPECT_THAT(detector.description(),
              EndsWith("\nPerformance on Validation Data\n" + detector.validationMetrics().description()));
  EXPECT_EQ(training.description(),
            "----------------------------------\n"
            "Mean Average Precision at Varied Intersection-over-Union Thresholds: 0.0 \n"
            "Mean Average Precision at an Intersection-over-Union Threshold of 50%: 0.0 \n"
            "Average Precision at an Intersection-over-Union Threshold of 50% for bus : Optional(1.0) \n"
            "Average Precision at an Intersection-over-Union Threshold of 50% for car : Optional(0.25) \n");

  // Metrics built from an error answer with empty or zero values, and their description is the
  // message alone. Callers can therefore read them without checking first.
  const VxObjectDetectorMetrics invalid(QuenfoldError::generic("No images."));
  EXPECT_THAT(invalid.averagePrecision().variedIoU, IsEmpty());
  EXPECT_EQ(invalid.meanAveragePrecision().IoU50, 0);
  EXPECT_EQ(invalid.description(), "No images.");
}

TEST(ObjectAnnotation, PrintsItsBoxAsItWasFound) {
  // The corner comes first in the box, then the size, both as fractions of the image; the text
  // must show them unscaled and without stray digits.
  const VxObjectDetector::ObjectAnnotation found{"car", {{0.1, 0.2}, {0.3, 0.4}}, 0.5};
  EXPECT_EQ(found.description(),
            "Label: car, Confidence: 0.5, Bounding Box: (x: 0.1, y: 0.2, width: 0.3, height: 0.4)\n");
}

}  // namespace
}  // namespace quenfold::test
