#include <filesystem>
#include <string>
#include <vector>

#include <Kembrik/Random.hpp>
#include <Optrel/Pictures.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/VxObjectDetector.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/Tasks/ObjectDetection/ParameterConversion.hpp"
#include "Support/DrawnShapes.hpp"
#include "Support/Outcomes.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using DataSource = VxObjectDetector::DataSource;
using ModelParameters = VxObjectDetector::ModelParameters;
using Validation = ModelParameters::ValidationData;
using Origin = VxObjectDetector::Origin;

constexpr int imageWidth = 64, imageHeight = 48;

/// An image file and the shapes on it.
struct Drawing {
  std::string name;
  std::vector<Shape> shapes;
};

std::string jsonOf(const std::vector<Drawing>& drawings, const std::string& fileKey = "imagefilename",
                   const std::string& objectsKey = "annotation") {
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
  return "[" + records + "]";
}

/// The centre and size of a box in pixels, from its corner and size in fractions of the image.
Shape shapeOf(const VxObjectDetector::ObjectAnnotation& found) {
  const PXRect& box = found.boundingBox;
  return {found.label, box.midX() * imageWidth, box.midY() * imageHeight, box.size.width * imageWidth,
          box.size.height * imageHeight};
}

double overlap(const Shape& one, const Shape& other) {
  const double width = std::min(one.x + one.width / 2, other.x + other.width / 2) -
                       std::max(one.x - one.width / 2, other.x - other.width / 2);
  const double height = std::min(one.y + one.height / 2, other.y + other.height / 2) -
                        std::max(one.y - one.height / 2, other.y - other.height / 2);
  if (width <= 0 || height <= 0) return 0;
  return width * height / (one.width * one.height + other.width * other.height - width * height);
}

VxMultiArray arrayOf(const URL& file) {
  const inferra::Raster raster = optrel::rasterOf(PXImageSource(file).image());
  VxMultiArray array({std::int64_t(raster.height), std::int64_t(raster.width), 3}, VxMultiArrayDataType::int32);
  std::ranges::copy(raster.pixels, static_cast<std::int32_t*>(array.dataPointer()));
  return array;
}

class ObjectDetector : public Test {
 protected:
  /// Draws images into `folder`, each with a red box on the left and, on every other one, a blue disc on the right.
  std::vector<Drawing> draw(const std::string& folderName, int count) {
    std::filesystem::create_directories(folder / folderName);
    std::vector<Drawing> drawings;
    for (int index = 0; index < count; ++index) {
      Drawing& drawing = drawings.emplace_back(Drawing{"#" + std::to_string(index) + " \u00e9.png"});
      drawing.shapes.push_back({"box", random.uniform(10, 22), random.uniform(12, 36), random.uniform(10, 16), 12});
      if (index % 2 == 1)
        drawing.shapes.push_back({"disc", random.uniform(42, 54), random.uniform(12, 36), 14, random.uniform(12, 18)});
      drawShapes(folder / (folderName + "/" + drawing.name), imageWidth, imageHeight, drawing.shapes);
    }
    return drawings;
  }

  /// A folder of drawings with their annotation file.
  DataSource source(const std::string& folderName, int count) {
    folder.write(folderName + "/annotations.json", jsonOf(draw(folderName, count)));
    return DataSource::directoryWithImagesAndJsonAnnotation(folder / folderName);
  }

  /// A detector trained quickly, to look at anything but what it finds.
  VxObjectDetector quicklyTrained(const ModelParameters& parameters = {.batchSize = 2, .maxIterations = 2}) {
    return VxObjectDetector(source("quick", 4), Origin::center, parameters);
  }

  TemporaryFolder folder;
  kembrik::Random random{1};
};

TEST_F(ObjectDetector, FindsTheShapesWhereTheyAreAndAnswersAlikeOnEveryRoad) {
  const VxObjectDetector detector(source("train", 16), Origin::center, {.batchSize = 8, .maxIterations = 120});
  EXPECT_GT(detector.trainingMetrics().meanAveragePrecision().IoU50, 0.9);
  EXPECT_THAT(detector.description(),
              StartsWith("ObjectDetector\n\nParameters\nMax Iterations: Optional(120)\nBatch Size: Optional(8)\n"
                         "\nPerformance on Training Data\n----------------------------------\nMean Average Precision"));

  const std::vector<Drawing> unseen = draw("test", 4);
  std::vector<URL> files;
  for (const Drawing& drawing : unseen) files.push_back(folder / ("test/" + drawing.name));
  const auto found = detector.predictions(files);
  ASSERT_EQ(found.size(), unseen.size());
  for (std::size_t image = 0; image < unseen.size(); ++image) {
    for (const Shape& shape : unseen[image].shapes) {
      const auto best = std::ranges::find(found[image], shape.label, &VxObjectDetector::ObjectAnnotation::label);
      ASSERT_NE(best, found[image].end()) << shape.label << " in image " << image;
      EXPECT_GT(overlap(shapeOf(*best), shape), 0.6) << shape.label << " in image " << image;
      EXPECT_GT(best->confidence, 0.5);
    }
  }
  EXPECT_EQ(detector.prediction(files[1]).front().boundingBox, found[1].front().boundingBox);
  EXPECT_THAT(detector.predictions({}), IsEmpty());

  folder.write("test/annotations.json", jsonOf(unseen));
  const VxObjectDetectorMetrics metrics =
      detector.evaluation(DataSource::directoryWithImagesAndJsonAnnotation(folder / "test"));
  EXPECT_GT(metrics.meanAveragePrecision().IoU50, 0.9);
  EXPECT_THAT(metrics.averagePrecision().IoU50, ElementsAre(Key("box"), Key("disc")));

  const VxModel model = expectSameModelFromFile(
      detector, {{{{"image", arrayOf(files[1])}}, detector.model().prediction({{"image", arrayOf(files[1])}}).value}});
  EXPECT_THAT(model.prediction({{"image", arrayOf(files[1])}}).scores, SizeIs(found[1].size()));
}

}  // namespace
}  // namespace quenfold::test
