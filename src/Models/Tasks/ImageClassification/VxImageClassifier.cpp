/*
 * Trains an image classifier from labelled images, predicts the labels of new images and measures
 * the model on test images. Both constructors that take training data lead to a third one, which
 * checks the label count, builds the table and trains. Predictions wrap the model in an Optrel
 * request and take the label of its first observation. Evaluation returns the failures it catches
 * inside the metrics instead of throwing them.
 */
#include <algorithm>
#include <utility>

#include <Optrel/Requests.hpp>

#include <quenfold/Models/Tasks/ImageClassification/VxImageClassifier.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/Log.hpp>

#include "Models/Tasks/ImageClassification/ImageTable.hpp"
#include "Models/Tasks/ImageClassification/ParameterConversion.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

// The parameters are converted before the table is divided, so a refused parameter stops the work
// early. The validation rows travel as one more option, while the model's own data is the training
// part alone.
std::shared_ptr<_Model> trained(const VxDataTable& table, const VxImageClassifier::ModelParameters& parameters) {
  std::vector<_Model::Parameters> options = validateAndConvertParameters(parameters);
  const auto [validation, training] = parameters.validation.generateTables(table);
  options.push_back(_Model::Parameters::validationData(validation));
  return std::make_shared<_Model>(_ModelType::imageClassifier, training, defaultLabelColumnName,
                                  std::vector<std::string>{defaultImageColumnName}, options);
}

/// `images`, once they are known to be of at least two labels. Otherwise `QuenfoldError::type` says so of `origin`,
/// where they were found.
const LabeledFiles& ofTwoLabels(const LabeledFiles& images, const std::string& origin) {
  if (images.size() >= 2) return images;
  // `origin` opens the message: "The training data" with no labels gives "The training data holds
  // no images, but a classifier needs images of at least 2 labels."
  const std::string held =
      images.empty() ? " holds no images" : " holds images of only one label, '" + images.begin()->first + "'";
  throw QuenfoldError::type(origin + held + ", but a classifier needs images of at least 2 labels.");
}

/// The label of the first observation, if every one of them is a classification.
std::string bestLabelOf(const OTInferraRequest& request) {
  const auto& results = request.results();
  const auto isClassification = [](const auto& observation) {
    return std::dynamic_pointer_cast<const OTClassificationObservation>(observation) != nullptr;
  };
  // `all_of` accepts an empty list, so emptiness is tested separately before `front()` is used.
  // After this check the cast below cannot give null.
  if (!results || results->empty() || !std::ranges::all_of(*results, isClassification))
    throw QuenfoldError::generic("Unable to retrieve results from the optrel request.");
  return std::dynamic_pointer_cast<const OTClassificationObservation>(results->front())->identifier();
}

std::string performRequest(const VxModel& model, const OTImageRequestHandler& handler) {
  OTInferraRequest request(OTInferraModel::modelForVxModel(model));
  handler.performRequests({request});
  return bestLabelOf(request);
}

// This only informs: the unknown labels stay in `images` and are still evaluated.
void reportUnknownLabels(const LabeledFiles& images, const std::vector<std::string>& classNames) {
  std::vector<std::string> unknown;
  for (const auto& [label, files] : images)
    if (std::ranges::find(classNames, label) == classNames.end()) unknown.push_back(forms::inQuotes(label));
  if (unknown.empty()) return;
  const std::string noun = unknown.size() == 1 ? "label" : "labels";
  log("The model was not trained on images with the " + noun + " [" + forms::joined(unknown) + "].", KBLogType::info);
}

}  // namespace

VxImageClassifier::VxImageClassifier(const LabeledFiles& trainingData, const ModelParameters& parameters)
    : VxImageClassifier(_ImageUtilities::usableImages(trainingData), parameters, "The training data") {}

VxImageClassifier::VxImageClassifier(const DataSource& trainingData, const ModelParameters& parameters)
    : VxImageClassifier(trainingData.labeledImages(), parameters, "The folder '" + trainingData.folder().path() + "'") {
}

// The label check, the table and the training run inside the lambda, so `whereMemoryRunsOut`
// covers all three. `classNames_` is filled only after training has succeeded, and `evaluation`
// later compares the test labels with it.
VxImageClassifier::VxImageClassifier(const LabeledFiles& usable, const ModelParameters& parameters,
                                     const std::string& origin)
    : _TrainerWithParameters(
          whereMemoryRunsOut("training an image classifier",
                             [&] { return trained(generateImageTable(ofTwoLabels(usable, origin)), parameters); }),
          parameters) {
  for (const auto& [label, files] : usable) classNames_.push_back(label);
}

VxImageClassifier::VxImageClassifier(std::shared_ptr<_Model> model)
    : _TrainerWithParameters(std::move(model), defaultParameters()) {}

std::string VxImageClassifier::prediction(const URL& image) const {
  return performRequest(model(), OTImageRequestHandler(image));
}

std::string VxImageClassifier::prediction(const PXImage& image) const {
  return performRequest(model(), OTImageRequestHandler(image));
}

std::vector<std::string> VxImageClassifier::predictions(const std::vector<URL>& images) const {
  OTInferraRequest request(OTInferraModel::modelForVxModel(model()));
  const OTSequenceRequestHandler handler;
  std::vector<std::string> labels;
  for (const URL& image : images) {
    // One request serves the images in turn, so its label is read before the next image is
    // performed. The labels come back in the order of `images`; if one image gives no
    // classification, the exception ends the whole batch.
    handler.performRequests({request}, image);
    labels.push_back(bestLabelOf(request));
  }
  return labels;
}

VxClassifierMetrics VxImageClassifier::evaluation(const LabeledFiles& testingData) const {
  LabeledFiles readable;
  // A label whose files are all refused keeps its entry with an empty list: it adds no rows, but
  // is still compared with the trained class names.
  for (const auto& [label, files] : testingData) readable[label] = _ImageUtilities::validateImageURLs(files);
  reportUnknownLabels(readable, classNames_);
  const std::optional<VxDataTable> table = _attempt([&] { return generateImageTable(readable); });
  if (!table || !table->isValid()) return _model()->classifierEvaluation(table);
  // An image that passed the readability test may still fail to decode; as in training, the metrics then carry the
  // core's reason, which names the file.
  try {
    return _Model::makeClassifierEvaluationMetrics(_model()->evaluation(*table));
  } catch (const QuenfoldError& error) {
    return VxClassifierMetrics(error);
  } catch (const KBError& error) {
    return VxClassifierMetrics(QuenfoldError::generic(error.what()));
  }
}

VxClassifierMetrics VxImageClassifier::evaluation(const DataSource& testingData) const {
  // A source that fails to load yields metrics holding an error rather than an exception.
  if (const auto images = _attempt<std::exception>([&] { return testingData.labeledImages(); }))
    return evaluation(*images);
  return VxClassifierMetrics(QuenfoldError::io("Could not extract images from the given data source."));
}

}  // namespace quenfold
