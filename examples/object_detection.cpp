// Trains an object detector and runs its model file: object_detection [FOLDER-WITH-ANNOTATIONS.JSON]

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include <Optrel/Requests.hpp>
#include <PixmoraIO/ImageDestination.hpp>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Something to learn from when no folder is given: pictures of suns and windows on a sky, with the records of where
/// they are.
std::string drawScenes() {
  constexpr int width = 96, height = 72;
  std::filesystem::create_directories("scenes");
  std::mt19937 random(1);
  std::ofstream records("scenes/annotations.json");
  records << "[\n";
  for (int number = 0; number < 40; ++number) {
    const int sunX = 12 + random() % 28, sunY = 12 + random() % 48, windowX = 56 + random() % 28,
              windowY = 12 + random() % 48, side = 14 + random() % 8;
    const bool hasWindow = number % 3 != 0;
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t red = 90, green = 150, blue = 230;
        if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= side * side / 4) red = 250, green = 210, blue = 40;
        if (hasWindow && std::abs(x - windowX) <= side / 2 && std::abs(y - windowY) <= side / 2)
          red = 120, green = 60, blue = 30;
        pixels.insert(pixels.end(), {red, green, blue, 255});
      }
    }
    const std::string name = std::to_string(number) + ".png";
    PXImageWritePNG(PXImage(width, height, pixels), "scenes/" + name);
    records << (number > 0 ? ",\n" : "") << R"({"imagefilename": ")" << name << R"(", "annotation": [)"
            << R"({"label": "sun", "coordinates": {"x": )" << sunX << ", \"y\": " << sunY << ", \"width\": " << side
            << ", \"height\": " << side << "}}";
    if (hasWindow)
      records << R"(, {"label": "window", "coordinates": {"x": )" << windowX << ", \"y\": " << windowY
              << ", \"width\": " << side + 1 << ", \"height\": " << side + 1 << "}}";
    records << "]}";
  }
  records << "\n]\n";
  return "scenes";
}

}  // namespace

int main(int count, char** arguments) try {
  const auto source =
      VxObjectDetector::DataSource::directoryWithImagesAndJsonAnnotation(count > 1 ? arguments[1] : drawScenes());
  // Images that show the same classes are dealt evenly to both parts.
  const VxDataTable images = source.stratifiedSplit({0.8, 0.2}, 1);
  const VxDataTable training = images[images["partition"] == 0], testing = images[images["partition"] == 1];

  // A folder of one's own gets the full training; the drawn scenes need far less.
  VxObjectDetector::ModelParameters parameters{.validation = VxObjectDetector::ModelParameters::ValidationData::none()};
  if (count <= 1) parameters.batchSize = 8, parameters.maxIterations = 150;
  const VxObjectDetector detector(training, "imagePath", "annotation", VxObjectDetector::Origin::center, parameters);
  std::cout << detector << "\nPerformance on Test Data\n" << detector.evaluation(testing, "imagePath", "annotation");
  detector.write("Objects.vxmodel");

  // An application that only runs the model needs no more than Optrel. Boxes come as fractions of the image, from its
  // top left corner.
  const URL image(testing.column<std::string>("imagePath")[0]);
  OTInferraRequest request(OTInferraModel::modelForVxModel(VxModel::modelWithContentsOfURL("Objects.vxmodel")));
  OTImageRequestHandler(image).performRequests({request});
  std::cout << "\nIn " << image.path() << ":\n";
  for (const auto& observation : *request.results()) {
    const auto& object = dynamic_cast<const OTRecognizedObjectObservation&>(*observation);
    if (object.confidence() < 0.5) continue;
    const PXRect& box = object.boundingBox();
    std::cout << object.labels().front().identifier() << " with a confidence of " << object.confidence() << " at x "
              << box.origin.x << ", y " << box.origin.y << ", " << box.size.width << " by " << box.size.height << '\n';
  }
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
