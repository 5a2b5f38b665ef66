/*
 * Benchmarks the object detector on a folder of annotated images. The predicting lambda calls
 * `objectsIn` for each input image, which turns the detections into a sequence of dictionaries,
 * and gathers these into one column in the order of the inputs.
 */
#include <PixmoraIO/ImageSource.hpp>

#include <quenfold/Models/Tasks/ObjectDetection/VxObjectDetector.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

using Detector = VxObjectDetector;

/// What the detector finds in `image`, with each box by its centre and size in pixels.
VxDataValue objectsIn(const Detector& detector, const URL& image) {
  // The size is needed to scale the boxes, and reading it counts towards the predicting time.
  const PXImageProperties size = PXImageSource(image).properties();
  const auto width = static_cast<double>(size.pixelWidth), height = static_cast<double>(size.pixelHeight);
  std::vector<VxDataValue> objects;
  for (const auto& [label, box, confidence] : detector.prediction(image)) {
    // The box is relative to the image: a centre at 0.5 in an image 640 pixels wide gives an x of
    // 320.
    const VxDataValue::DictionaryType coordinates{{"x", box.midX() * width},
                                                  {"y", box.midY() * height},
                                                  {"width", box.size.width * width},
                                                  {"height", box.size.height * height}};
    objects.emplace_back(
        VxDataValue::DictionaryType{{"label", label}, {"confidence", confidence}, {"coordinates", coordinates}});
  }
  // An image without detections gives an empty sequence, so the column still has an entry for it.
  return VxDataValue::SequenceType(objects);
}

void run(Trial& trial) {
  const std::vector<URL> images = trial.readInputFiles();
  trial.run(
      [&] {
        return Detector(Detector::DataSource::directoryWithImagesAndJsonAnnotation(trial.trainingPath()),
                        Detector::Origin::center, {.validation = Detector::ModelParameters::ValidationData::none()});
      },
      [&](const Detector& detector) {
        std::vector<VxDataValue> found;
        for (const URL& image : images) found.push_back(objectsIn(detector, image));
        return VxUntypedColumn(found);
      });
}

}  // namespace

Algorithms detectionAlgorithms() { return {{"detect", "default", run}}; }

}  // namespace quenfold::bench
