/*
 * Learns an object detector from a table of annotated images and wraps it as a model that predicts
 * and evaluates. `learnObjectDetector` reads the tables, `train` turns them into examples and a
 * network, and `TrainedDetector` runs the result over the training table and over the validation
 * table, if there is one. Prediction and evaluation share `detect`. Label numbers tie the steps
 * together: the detector is given the labels in the order in which `train` collected them, and
 * `evaluate` starts from the detector's list.
 */
#include "Learners/Detection/DetectorLearner.hpp"

#include <utility>

#include <Inferra/ObjectDetector.hpp>
#include <Kembrik/Parallel.hpp>
#include <Optrel/Pictures.hpp>

#include "Learners/Detection/Training.hpp"
#include "Learners/Options.hpp"
#include "Learners/Progress.hpp"
#include "Learners/TrainingData.hpp"
#include "Metrics/DetectionReport.hpp"
#include "Tables/ColumnBuilder.hpp"

namespace quenfold::ulmoq {
namespace {

using detection::Examples;
using detection::TrainingSettings;
using inferra::ObjectDetector;

constexpr std::size_t bytesForKeptImages = std::size_t{512} << 20;

class TrainedDetector final : public TrainedModel {
 public:
  // Evaluates while it constructs, so `fields` is complete once the model exists. `columns_` must
  // stay declared before `fields_`, whose initialiser already reads it.
  TrainedDetector(ObjectDetector detector, AnnotationColumns columns, const Table& training,
                  const std::optional<Table>& validation)
      : detector_(std::make_shared<const ObjectDetector>(std::move(detector))),
        columns_(std::move(columns)),
        fields_{{"target", columns_.annotations}, {"features", List{columns_.image}}} {
    whereMemoryRunsOut("the detector was evaluated", [&] {
      fields_.setAll("training_", evaluate(training));
      if (validation) fields_.setAll("validation_", evaluate(*validation));
    });
  }

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return detector_; }
  [[nodiscard]] const Parameters& fields() const override { return fields_; }

  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override {
    if (method == "predict") return predict(arguments.get<Table>("data"));
    if (method == "evaluate") return evaluate(tableWithRows(arguments));
    return std::nullopt;
  }

 private:
  /// The objects in each image, in its pixels.
  [[nodiscard]] std::vector<std::vector<inferra::Detection>> detect(std::span<const std::string> locations) const {
    std::vector<std::vector<inferra::Detection>> found(locations.size());
    Progress progress("Finding objects", locations.size());
    // Each image writes only to its own element of `found`, which is sized beforehand, so the
    // results need no lock and keep the order of `locations`.
    kembrik::parallelFor(locations.size(), [&](std::size_t image) {
      const auto [raster, width, height] =
          optrel::loadPicture(URL::fromStringOrPath(locations[image]), detector_->canvas().leastSide());
      found[image] = detector_->detect(raster);
      // The detector's boxes are shares of the picture's sides until they are scaled here: one
      // that starts at 0.25 of a picture 640 pixels wide then starts at 160.
      for (inferra::Detection& detection : found[image])
        detection.box = inferra::scaled(detection.box, static_cast<double>(width), static_cast<double>(height));
      progress.advance();
    });
    return found;
  }

  [[nodiscard]] Column predict(const Table& table) const {
    ColumnBuilder cells(Type::list);
    for (const auto& found : detect(readLocations(table, columns_.image)))
      cells.append(cellOfDetections(found, detector_->labels()));
    return std::move(cells).finish();
  }

  /// A class that the detector was not trained on counts as never found.
  [[nodiscard]] Parameters evaluate(const Table& table) const {
    // Starting from the detector's labels gives a class the same number in the annotations as in
    // the detections. The report asks for the labels after the reading, when they include classes
    // found only in this table.
    LabelNumbers labels(detector_->labels());
    const AnnotatedImages images = readAnnotations(table, columns_, labels);
    return detectionReport(labels.labels(), images.objects, detect(images.locations));
  }

  std::shared_ptr<const ObjectDetector> detector_;
  AnnotationColumns columns_;
  Parameters fields_;
};

TrainingSettings settingsOf(const Parameters& arguments) {
  Options options(arguments, "options");
  const TrainingSettings defaults;
  const TrainingSettings settings{.steps = options.integer("max_iterations", defaults.steps, 1),
                                  .batchSize = options.integer("batch_size", defaults.batchSize, 1)};
  options.finish();
  return settings;
}

/// Finds what is wrong with validation data before the training, instead of after it.
void checkValidation(const Table& table, const AnnotationColumns& columns, inferra::Canvas canvas) {
  // These numbers are dropped on return, so a class that occurs only in the validation data adds
  // no output to the network.
  LabelNumbers labels;
  const AnnotatedImages images = readAnnotations(table, columns, labels);
  // With a budget of 0, every picture is decoded, has its boxes checked and is let go again. Only
  // the errors of this constructor matter.
  const Examples decoded(images, canvas, 0);
}

ObjectDetector train(const Table& table, const std::optional<Table>& validation, const AnnotationColumns& columns,
                     TrainingSettings settings) {
  LabelNumbers numbers;
  const AnnotatedImages images = readAnnotations(table, columns, numbers);
  const std::vector<std::string> labels = numbers.labels();
  // This also stops a table without rows, before `canvasFor` would average no sizes and the
  // network would be built for no classes.
  if (labels.empty()) throw Error("Column '{}' holds no object to learn from.", quotation(columns.annotations));

  const Examples examples(images, detection::canvasFor(images), bytesForKeptImages);
  if (validation) checkValidation(*validation, columns, examples.canvas());

  Progress progress("Training the detector", static_cast<std::size_t>(settings.steps));
  return {labels, whereMemoryRunsOut("the detector's network was trained", [&] {
            return detection::trainNetwork(examples, labels.size(), settings,
                                           [&](double loss) { progress.advance(1, fmt::format("loss {:.2f}", loss)); });
          })};
}

}  // namespace

std::unique_ptr<TrainedModel> learnObjectDetector(const Parameters& arguments) {
  const Table table = tableWithRows(arguments);
  const std::optional<Table> validation = validationOf(arguments).table;
  const AnnotationColumns columns = AnnotationColumns::of(arguments);
  // `settingsOf` runs before the body of `train`, so an error in the options surfaces before any
  // image is decoded.
  return std::make_unique<TrainedDetector>(train(table, validation, columns, settingsOf(arguments)), columns, table,
                                           validation);
}

}  // namespace quenfold::ulmoq
