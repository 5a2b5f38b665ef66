/*
 * Trains an object detector from a data source or a table, finds objects in image files, and
 * evaluates on annotated data. Both constructors lead to `trained` and both evaluations to
 * `evaluationOf`; a flag tells these whether the images were already checked. Training and
 * prediction report failure by throwing, whereas the evaluations return metrics that carry the
 * error. The descriptions combine training and validation metrics, and work without validation
 * data too.
 */
#include <Optrel/Requests.hpp>

#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/VxObjectDetector.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/DetectorReport.hpp"
#include "Models/Tasks/ObjectDetection/ParameterConversion.hpp"
#include "Utilities/GraphicsCheck.hpp"
#include "Wrappers/OutOfMemory.hpp"

namespace quenfold {
namespace {

using ValueType = VxDataValue::ValueType;

// Images must be strings and annotations sequences. The format check goes first, so that the type
// check meets a table whose columns have been accepted.
void requireColumns(const VxDataTable& table, const std::string& imageColumn, const std::string& annotationColumn) {
  _ValidationUtilities::validateTableFormat(table, "ImageURL", "Annotation", {imageColumn}, annotationColumn);
  _ValidationUtilities::validateTableTypes(table, {imageColumn}, ValueType::string, annotationColumn,
                                           ValueType::sequence);
}

/// A model trained on `given`, whose images, unless a data source has `checked` them, are checked first: a row whose
/// image is not usable is left out, and its image logged with the reason.
std::shared_ptr<_Model> trained(const VxDataTable& given, const std::string& imageColumn,
                                const std::string& annotationColumn,
                                const VxObjectDetector::ModelParameters& parameters, bool checked) {
  // Asked before the table is touched, so that a refusal costs no pass over the images.
  requireCapableGraphics("object detection");
  requireColumns(given, imageColumn, annotationColumn);
  // The columns are required of `given` beforehand, because the image check reads `imageColumn`.
  const VxDataTable table = checked ? given : _ImageUtilities::withUsableImages(given, imageColumn);
  std::vector<_Model::Parameters> options = validateAndConvertParameters(parameters, imageColumn, annotationColumn);
  // The split is made from the checked `table`, so a row that was left out is in neither part. The
  // validation part comes first in the pair and may be absent; it is passed on as an option, while
  // the training part becomes the model's own table.
  const auto [validation, training] = parameters.validation.generateTables(table, imageColumn, annotationColumn);
  options.push_back(_Model::Parameters::validationData(validation));
  return std::make_shared<_Model>(_ModelType::objectDetector, training, annotationColumn,
                                  std::vector<std::string>{imageColumn}, options);
}

/// What `model` replies to an evaluation on `given`, as `trained` checks its images.
QNFVariant evaluationOf(const _Model& model, const VxDataTable& given, const std::string& imageColumn,
                        const std::string& annotationColumn, bool checked) {
  // The check uses the caller's column names, so it has to come before the renaming below.
  requireColumns(given, imageColumn, annotationColumn);
  const VxDataTable table = checked ? given : _ImageUtilities::withUsableImages(given, imageColumn);
  // The learner reads the columns under the names that it was trained with.
  const VxDataTable renamed{{model.featureColumns().front(), table[imageColumn]},
                            {model.targetColumn(), table[annotationColumn]}};
  return model.evaluation(renamed);
}

// Gives one annotation per recognised object, in the order of the results. An empty result list
// gives an empty vector, but absent results, a result of another kind or an object without labels
// make the whole call throw, so a caller never gets a partial list.
std::vector<VxObjectDetector::ObjectAnnotation> annotationsOf(const OTInferraRequest& request) {
  constexpr const char* noResults = "Unable to retrieve object recognition results from the optrel request.";
  const auto& results = request.results();
  if (!results) throw QuenfoldError::generic(noResults);
  std::vector<VxObjectDetector::ObjectAnnotation> found;
  for (const auto& result : *results) {
    const auto object = std::dynamic_pointer_cast<const OTRecognizedObjectObservation>(result);
    if (!object || object->labels().empty()) throw QuenfoldError::generic(noResults);
    // The first label alone names the object, and the confidence is that of the object, not of the
    // label.
    found.push_back({object->labels().front().identifier(), object->boundingBox(), object->confidence()});
  }
  return found;
}

}  // namespace

// The text ends in a line break, so descriptions written one after another each keep their own
// line.
std::string VxObjectDetector::ObjectAnnotation::description() const {
  const auto& [origin, size] = boundingBox;
  return "Label: " + label + ", Confidence: " + forms::doubleText(confidence) +
         ", Bounding Box: (x: " + forms::doubleText(origin.x) + ", y: " + forms::doubleText(origin.y) +
         ", width: " + forms::doubleText(size.width) + ", height: " + forms::doubleText(size.height) + ")\n";
}

// The data source has checked its images already.
VxObjectDetector::VxObjectDetector(const DataSource& trainingData, Origin, const ModelParameters& parameters)
    : _Trainer(whereMemoryRunsOut("training an object detector",
                                  [&] {
                                    // The base class is built before `parameters_`, so the
                                    // training has to read the constructor's argument and not the
                                    // member.
                                    return trained(trainingData.imagesWithObjectAnnotations(),
                                                   defaultImagePathColumnName, defaultAnnotationColumnName, parameters,
                                                   true);
                                  })),
      parameters_(parameters) {}

// A caller's table has had no image check, hence the `false`: rows with unusable images are
// dropped before the training and validation tables are made.
VxObjectDetector::VxObjectDetector(const VxDataTable& trainingData, const std::string& imageColumn,
                                   const std::string& annotationColumn, Origin, const ModelParameters& parameters)
    : _Trainer(
          whereMemoryRunsOut("training an object detector",
                             [&] { return trained(trainingData, imageColumn, annotationColumn, parameters, false); })),
      parameters_(parameters) {}

// The request must have been performed before its results are read; without results
// `annotationsOf` throws.
std::vector<VxObjectDetector::ObjectAnnotation> VxObjectDetector::prediction(const URL& image) const {
  OTInferraRequest request(OTInferraModel::modelForVxModel(model()));
  OTSequenceRequestHandler().performRequests({request}, image);
  return annotationsOf(request);
}

// Works through the images one by one, so entry i belongs to `images[i]`, and an image without
// objects keeps its place with an empty list. The first image that fails ends the call with its
// exception, and the lists found so far are lost.
std::vector<std::vector<VxObjectDetector::ObjectAnnotation>> VxObjectDetector::predictions(
    const std::vector<URL>& images) const {
  std::vector<std::vector<ObjectAnnotation>> found;
  for (const URL& image : images) found.push_back(prediction(image));
  return found;
}

// Reading the data source happens inside the `try` as well, so its errors also end up in the
// returned metrics instead of reaching the caller as exceptions.
VxObjectDetectorMetrics VxObjectDetector::evaluation(const DataSource& testingData) const {
  try {
    // The data source has checked its images already.
    return extractMetrics(evaluationOf(*_model(), testingData.imagesWithObjectAnnotations(), defaultImagePathColumnName,
                                       defaultAnnotationColumnName, true));
  } catch (...) {
    return VxObjectDetectorMetrics(_asQuenfoldError(std::current_exception()));
  }
}

// The column names are those of `testingData` and may differ from the training names, since
// `evaluationOf` renames them for the learner.
VxObjectDetectorMetrics VxObjectDetector::evaluation(const VxDataTable& testingData, const std::string& imageColumn,
                                                     const std::string& annotationColumn) const {
  try {
    return extractMetrics(evaluationOf(*_model(), testingData, imageColumn, annotationColumn, false));
  } catch (...) {
    return VxObjectDetectorMetrics(_asQuenfoldError(std::current_exception()));
  }
}

// Missing validation data is an ordinary outcome here: the metrics returned carry the error, so
// the descriptions below need no special case for it.
VxObjectDetectorMetrics VxObjectDetector::validationMetrics() const {
  if (_model()->hasObjectDetectorValidationMetrics()) return _model()->makeDetectorMetrics(false);
  return VxObjectDetectorMetrics(QuenfoldError::generic("No validation data, validation metrics not available."));
}

// The validation metrics are fetched once, so that the validity flag and the text come from the
// same object.
std::string VxObjectDetector::description() const {
  const VxObjectDetectorMetrics validation = validationMetrics();
  return _Model::descriptions(_model()->type().description(), parameters_.description(),
                              trainingMetrics().description(), {validation.isValid(), validation.description()});
}

std::string VxObjectDetector::debugDescription() const {
  const VxObjectDetectorMetrics validation = validationMetrics();
  return _Model::debugDescriptions(_model()->type().debugDescription(), parameters_.description(),
                                   trainingMetrics().description(), {validation.isValid(), validation.description()});
}

// Unlike the two plain texts above, this form passes no parameters on.
KBMutableAttributedString VxObjectDetector::trellenDescription() const {
  const VxObjectDetectorMetrics validation = validationMetrics();
  return _Model::trellenDescriptions(_model()->type().description(), trainingMetrics().description(),
                                     {validation.isValid(), validation.description()});
}

// Both evaluations call this within their `try`, so an exception raised while the reply is read
// becomes metrics with an error too.
VxObjectDetectorMetrics VxObjectDetector::extractMetrics(const QNFVariant& reply) { return detectorMetricsOf(reply); }

}  // namespace quenfold
