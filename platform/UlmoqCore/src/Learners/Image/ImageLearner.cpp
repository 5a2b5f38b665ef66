/*
 * Trains a linear classifier on the features of images and wraps it as a model that predicts from
 * an image column. `learnImageClassifier` reads the options, lists files and classes, settles on
 * an extractor, extracts the features, fits the weights and records the results. The finished
 * model shares the extractor used in training, so new pictures are described in the same way. The
 * training results reuse the extracted features, while the validation table is handed to the model
 * itself.
 */
#include "Learners/Image/ImageLearner.hpp"

#include <algorithm>
#include <utility>

#include <Inferra/ImageClassifier.hpp>
#include <Inferra/ImageNetwork.hpp>
#include <Inferra/VxModel.hpp>
#include <Kembrik/Parallel.hpp>
#include <Optrel/Pictures.hpp>

#include "Learners/FeatureValues.hpp"
#include "Learners/Image/Examples.hpp"
#include "Learners/Image/FilterLearning.hpp"
#include "Learners/Linear/LinearSolver.hpp"
#include "Learners/Options.hpp"
#include "Learners/Progress.hpp"
#include "Learners/TrainedClassifier.hpp"
#include "Learners/TrainingData.hpp"

namespace quenfold::ulmoq {
namespace {

using Extractor = std::shared_ptr<const inferra::ImageFeatures>;

constexpr std::int64_t defaultIterations = 25;
/// The penalty grows with the number of features, so that any extractor's scores are held back alike.
constexpr double penaltyForEachFeature = 0.01;

/// The predictions for `count` rows, each of which gets its probabilities from `probabilitiesOf`, on any thread.
ClassPredictions predictionsOf(std::size_t count, const inferra::Labels& labels,
                               kembrik::FunctionRef<std::vector<double>(std::size_t)> probabilitiesOf) {
  // Row after row, one probability for each label: with 3 labels, row 2 fills positions 6 to 8.
  // Threads write to separate ranges as long as `probabilitiesOf` returns no more values than
  // there are labels.
  std::vector<double> all(count * labels.size());
  kembrik::parallelFor(count,
                       [&](std::size_t row) { std::ranges::copy(probabilitiesOf(row), &all[row * labels.size()]); });
  return ClassPredictions::mostProbable(cellsOf(labels), std::move(all));
}

// Holds one classifier for two uses: `classify` runs it on tables, and `predictor` hands out the
// same object, so both share weights, labels and extractor.
class TrainedImageClassifier final : public TrainedClassifier {
 public:
  TrainedImageClassifier(const std::string& imageColumn, const std::string& target, Extractor extractor,
                         inferra::LinearModel weights, inferra::Labels labels)
      : TrainedClassifier(target, {{"features", List{imageColumn}}}),
        imageColumn_(imageColumn),
        classifier_(std::make_shared<inferra::ImageClassifier>(imageColumn, target, std::move(extractor),
                                                               std::move(weights), std::move(labels))) {}

  std::shared_ptr<const inferra::Predictor> predictor() const override { return classifier_; }

 private:
  // The second argument goes unused, as the probabilities are computed in any case to find the
  // most probable class. Each picture is loaded while its own row is worked on, so they need not
  // all be in memory at once.
  ClassPredictions classify(const Table& table, Probabilities) const override {
    const std::vector<URL> files = imageFilesOf(table, imageColumn_);
    return predictionsOf(files.size(), classifier_->labels(), [&](std::size_t row) {
      return classifier_->probabilities(optrel::loadPicture(files[row], classifier_->features().side()).raster);
    });
  }

  std::string imageColumn_;
  std::shared_ptr<const inferra::ImageClassifier> classifier_;
};

/// The custom extractor that the options name, or null for the built-in one.
Extractor customExtractorIn(Options& options) {
  // The order must match that of the names passed to `choice`, whose result is compared with these
  // numbers.
  enum Name { nimbrel, custom };
  if (options.choice("model", {"nimbrel", "custom"}) == nimbrel) return nullptr;
  const auto path = options.find<std::string>("vxmodel_path");
  if (!path) throw Error("A custom feature extractor needs the option 'vxmodel_path'.");
  const std::string output = options.find<std::string>("vxmodel_feature_layer_output_name").value_or("");
  // This folder is offered for intermediate files, and the network is cut to size in memory.
  static_cast<void>(options.find<std::string>("vxmodel_save_path"));

  const VxModel model = VxModel::modelWithContentsOfURL(URL::fromStringOrPath(*path));
  const auto network = model.predictor<inferra::ImageNetwork>();
  if (!network)
    throw Error("The model '{}' is no network on images, so it cannot extract their features.", quotation(*path));
  return std::make_shared<inferra::NetworkFeatures>(network->featuresAt(output));
}

/// `examples` holds equally many rows for each image of `classes`. However many they are, they count as one image.
inferra::LinearModel fitWeights(DenseRows examples, const Classes& classes, std::size_t iterations) {
  // With 10 images and 3 variations there are 40 rows, so 4 for each image. There must be at least
  // one image, as their number is the divisor.
  const std::size_t rowsOfImage = examples.rowCount() / classes.ofRow.size();
  std::vector<std::uint32_t> targets;
  // Repeats each class in step with the grouped rows: the classes 2 and 0 with two rows each give
  // 2, 2, 0, 0.
  for (const std::uint32_t number : classes.ofRow) targets.insert(targets.end(), rowsOfImage, number);
  Progress progress("Training the classifier", iterations);
  return fitLinear(DenseDesign(examples), SoftmaxLoss(targets, classes.count()),
                   {.maxIterations = iterations,
                    .l2 = penaltyForEachFeature * static_cast<double>(examples.width * rowsOfImage),
                    .onIteration = [&](std::size_t, double) { progress.advance(); }});
}

}  // namespace

std::unique_ptr<TrainedModel> learnImageClassifier(const Parameters& arguments) {
  arguments.allowOnly({"data", "target", "image_column_name", "validation_data", "options", "_opts"});
  Options options(arguments, "options");
  const auto iterations = static_cast<std::size_t>(options.integer("max_iterations", defaultIterations, 1));
  options.finish();
  Options initialOptions(arguments, "_opts");
  // Without this option the empty parameters leave each augmentation at its default count of 0, so
  // there are no variations.
  const auto variations = variationsOf(initialOptions.find<Parameters>("augmentation_options").value_or(Parameters()));
  Extractor extractor = customExtractorIn(initialOptions);
  // Waits until the extractor's options have been read as well, since they come from the same
  // `Options` object.
  initialOptions.finish();

  const auto target = arguments.get<std::string>("target");
  const auto [training, validation] = trainingTablesOf(arguments, target);
  const auto imageColumn = arguments.get<std::string>("image_column_name");
  const std::vector<URL> files = imageFilesOf(training, imageColumn);
  // Files and classes both follow the rows of the training table, so the class at an index belongs
  // to the file at that index. The fit depends on this.
  const Classes classes = classesOf(training.column(target), target);
  // Null stands for the built-in extractor. Its filters are learned from the training files alone,
  // so the validation pictures have no influence on them, and there must be at least one file.
  if (!extractor) {
    extractor = whereMemoryRunsOut("the filters of the images' features were learned",
                                   [&] { return std::make_shared<inferra::Nimbrel>(learnNimbrel(files)); });
  }

  const RawVector<float> features = whereMemoryRunsOut("the images' features were extracted",
                                                       [&] { return featuresOf(files, *extractor, variations); });
  const DenseRows examples{features, extractor->count()};
  const inferra::LinearModel weights = whereMemoryRunsOut("the classifier was fitted to the images' features",
                                                          [&] { return fitWeights(examples, classes, iterations); });
  // Picks the row of the unvaried picture: with 3 variations, image 2 has its original at row 8
  // and its variations at rows 9 to 11. The training results thus describe the given images and
  // not their variations.
  const auto ofOriginal = [&](std::size_t image) {
    return weights.probabilities(examples.row(image * (1 + variations.size())));
  };

  // The weights are copied into the model and not moved, because `ofOriginal` still reads them for
  // the training results below.
  auto model = std::make_unique<TrainedImageClassifier>(imageColumn, target, extractor, weights, classes.labels);
  whereMemoryRunsOut("the image classifier was evaluated", [&] {
    model->record("training_", training.column(target), predictionsOf(files.size(), classes.labels, ofOriginal).chosen);
    if (validation) aboutValidation([&] { model->record("validation_", *validation); });
  });
  return model;
}

}  // namespace quenfold::ulmoq
