// Trains an image classifier and runs its model file: image_classification [FOLDER-OF-LABEL-FOLDERS]

#include <cmath>
#include <filesystem>
#include <iostream>

#include <Optrel/Requests.hpp>
#include <PixmoraIO/ImageDestination.hpp>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

namespace {

/// Something to learn from when no folder is given: swatches of striped and of checked cloth.
std::string drawSwatches() {
  constexpr int side = 48;
  for (const std::string pattern : {"striped", "checked"}) {
    std::filesystem::create_directories("swatches/" + pattern);
    for (int number = 0; number < 20; ++number) {
      // A sine along one axis whose wavelength grows with the picture's number, from about 6.3
      // pixels for 0 to 18.2 for 19; adding the number also shifts where the wave starts.
      const auto wave = [&](int position) { return std::sin(position / (1 + number / 10.0) + number); };
      std::vector<std::uint8_t> pixels;
      for (int pixel = 0; pixel < side * side; ++pixel) {
        // Pixels run row by row: the remainder is the column, the quotient the row. Stripes follow
        // the sign of the column's wave alone, while checks multiply in the row's wave, so the ink
        // flips along both axes.
        const std::uint8_t ink = wave(pixel % side) * (pattern == "checked" ? wave(pixel / side) : 1) > 0 ? 220 : 40;
        // Green reaches at most 12 * 19 = 228, which fits a byte, and both patterns share it for
        // the same number, so this tint does not tell the labels apart.
        pixels.insert(pixels.end(), {ink, static_cast<std::uint8_t>(12 * number), 128, 255});
      }
      PXImageWritePNG(PXImage(side, side, pixels), "swatches/" + pattern + "/" + std::to_string(number) + ".png");
    }
  }
  return "swatches";
}

}  // namespace

int main(int count, char** arguments) try {
  const auto source = VxImageClassifier::DataSource::labeledDirectories(count > 1 ? arguments[1] : drawSwatches());
  const std::vector<LabeledFiles> parts = source.stratifiedSplit({0.8, 0.2}, 1);

  const VxImageClassifier classifier(parts[0],
                                     {.augmentationOptions = VxImageClassifier::ImageAugmentationOptions::crop});
  std::cout << classifier << "\nPerformance on Test Data\n" << classifier.evaluation(parts[1]) << '\n';
  classifier.write("Images.vxmodel");

  // An application that only runs the model needs no more than Optrel.
  const URL image = parts[1].begin()->second.front();
  OTInferraRequest request(OTInferraModel::modelForVxModel(VxModel::modelWithContentsOfURL("Images.vxmodel")));
  OTImageRequestHandler(image).performRequests({request});
  // Results are read after the request has run. One of another type makes the cast throw
  // std::bad_cast, which the handler below reports.
  const auto& best = dynamic_cast<const OTClassificationObservation&>(*request.results()->front());
  std::cout << image.path() << " is '" << best.identifier() << "', with a confidence of " << best.confidence() << '\n';
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
