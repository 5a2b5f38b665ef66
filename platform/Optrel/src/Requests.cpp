/*
 * Runs image requests by way of a function that hides which kind of model is behind it.
 * `modelForVxModel` pairs that function with the side that the model needs, and `performRequests`
 * makes a raster for each request, calls the function and stores the observations in the request.
 */
#include <algorithm>
#include <functional>

#include <Inferra/ImageClassifier.hpp>
#include <Inferra/ObjectDetector.hpp>
#include <Optrel/Pictures.hpp>
#include <Optrel/Requests.hpp>

namespace quenfold {
namespace {

using inferra::Raster;

OTObservations classesIn(const Raster& picture, const inferra::ImageClassifier& classifier) {
  OTObservations observations;
  for (const auto& [label, probability] : classifier.labels().prediction(classifier.probabilities(picture)).scores) {
    observations.push_back(std::make_shared<OTClassificationObservation>(label.description(), probability));
  }
  // Puts the most confident class first. A stable sort keeps equally confident classes in the
  // order of the scores.
  std::ranges::stable_sort(observations, std::greater(), &OTObservation::confidence);
  return observations;
}

OTObservations objectsIn(const Raster& picture, const inferra::ObjectDetector& detector) {
  OTObservations observations;
  for (const auto& [label, confidence, box] : detector.detect(picture)) {
    observations.push_back(std::make_shared<OTRecognizedObjectObservation>(
        std::vector{OTClassificationObservation(detector.labels()[label], confidence)},
        PXRect{{box.x, box.y}, {box.width, box.height}}, confidence));
  }
  return observations;
}

}  // namespace

// Tries a classifier first and then a detector, and throws for a model that offers neither.
OTInferraModel OTInferraModel::modelForVxModel(const VxModel& model) {
  if (const auto classifier = model.predictor<inferra::ImageClassifier>()) {
    // The closure captures by copy, as it is called after this function has returned.
    return {classifier->features().side(), [=](const Raster& picture) { return classesIn(picture, *classifier); }};
  }
  if (const auto detector = model.predictor<inferra::ObjectDetector>()) {
    return {detector->canvas().leastSide(), [=](const Raster& picture) { return objectsIn(picture, *detector); }};
  }
  throw KBError("A model of the kind '" + model.kind() + "' makes no observations about images.");
}

void OTImageRequestHandler::performRequests(const OTRequests& requests) const {
  // Clears all results before any work, so that if one request throws, it and those after it are
  // left without results from an earlier run.
  for (OTInferraRequest& request : requests) request.results_.reset();
  for (OTInferraRequest& request : requests) {
    const OTInferraModel& model = request.model_;
    const URL* url = std::get_if<URL>(&image_);
    // A file is loaded anew for each request, since the models may need different sides. An image
    // in memory is converted at its full size.
    request.results_ = model.observe_(url != nullptr ? optrel::loadPicture(*url, model.side_).raster
                                                     : optrel::rasterOf(std::get<PXImage>(image_)));
  }
}

}  // namespace quenfold
