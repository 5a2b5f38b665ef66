/*
 * Reads fixed-width feature prints of sound from a table column and fits a linear softmax model to
 * them. The cells are checked and packed into one flat buffer of floats, which serves both the fit
 * and the training metrics. The trained model keeps the name of its feature column, so that a
 * later table goes through the same check and packing before its rows are scored in parallel.
 */
#include "Learners/Sound/SoundLearner.hpp"

#include <algorithm>
#include <cmath>

#include <Inferra/SoundClassifier.hpp>
#include <Kembrik/Parallel.hpp>

#include "Learners/FeatureValues.hpp"
#include "Learners/Linear/LinearSolver.hpp"
#include "Learners/Options.hpp"
#include "Learners/Progress.hpp"
#include "Learners/TrainedClassifier.hpp"
#include "Learners/TrainingData.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::SoundFeatures;

// Used when "max_iterations" is not given.
constexpr std::int64_t defaultIterations = 25;
/// The weight of the penalty against the sum of the windows' losses: the inverse of a regularisation strength of 0.01.
/// Standardised features and many windows of each sound need it this strong.
constexpr double penalty = 100;

/// The feature prints of a column, one row after another. Throws an `Error` that names the row unless each cell
/// holds `SoundFeatures::count` finite numbers.
RawVector<float> featurePrintsOf(const Table& table, std::string_view name) {
  const Column& column = table.column(name);
  // Row r starts at position r * width of the buffer, and every later reader relies on that
  // layout.
  const std::size_t width = SoundFeatures::count();
  RawVector<float> prints(column.size() * width);
  for (std::size_t row = 0; row < column.size(); ++row) {
    const Value cell = column[row];
    // A cell that is neither an array nor a list leaves this empty, so the width check below
    // refuses it.
    std::vector<double> numbers;
    if (cell.type() == Type::array) {
      numbers = cell.array().elements();
    } else if (cell.type() == Type::list) {
      // An element that is not a number becomes NaN, so the one check below also catches it and
      // gives the same message.
      for (const Value& element : cell.list())
        numbers.push_back(element.type() == Type::integer || element.type() == Type::real ? element.number()
                                                                                          : std::nan(""));
    }
    if (numbers.size() != width || !std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); }))
      throw Error("Row {} of the column '{}' does not hold a feature print of sound: {} finite numbers.", row,
                  quotation(name), width);
    // The target is a bare position in the buffer, so exactly `width` numbers may be written; the
    // check above ensures that.
    std::ranges::transform(numbers, &prints[row * width], [](double number) { return static_cast<float>(number); });
  }
  return prints;
}

// Scores sound by its feature prints. The scoring is apart from `classify`, so that training can
// pass prints that it has already read.
class TrainedSoundClassifier final : public TrainedClassifier {
 public:
  TrainedSoundClassifier(const std::string& featureColumn, const std::string& target, inferra::LinearModel weights,
                         inferra::Labels labels)
      : TrainedClassifier(target, {{"features", List{featureColumn}}}),
        featureColumn_(featureColumn),
        classifier_(std::make_shared<inferra::SoundClassifier>(featureColumn, target, SoundFeatures(),
                                                               std::move(weights), std::move(labels))) {}

  // The caller shares ownership, so the classifier can outlive this model.
  std::shared_ptr<const inferra::Predictor> predictor() const override { return classifier_; }

  /// The predictions for `count` rows of `prints`.
  ClassPredictions predictionsOf(const RawVector<float>& prints) const {
    // The row count comes from the buffer's length, which must therefore be a multiple of the
    // width.
    const std::size_t width = SoundFeatures::count(), labels = classifier_->labels().size();
    const std::size_t rows = prints.size() / width;
    std::vector<double> all(rows * labels);
    // Each row writes only its own stretch of `all`, so no lock is needed. With 3 labels, row 2
    // fills positions 6 to 8.
    kembrik::parallelFor(rows, [&](std::size_t row) {
      std::ranges::copy(classifier_->probabilities({&prints[row * width], width}), &all[row * labels]);
    });
    return ClassPredictions::mostProbable(cellsOf(classifier_->labels()), std::move(all));
  }

 private:
  // The second parameter is ignored, because the probabilities are computed in either case.
  ClassPredictions classify(const Table& table, Probabilities) const override {
    return predictionsOf(featurePrintsOf(table, featureColumn_));
  }

  std::string featureColumn_;
  std::shared_ptr<const inferra::SoundClassifier> classifier_;
};

}  // namespace

std::unique_ptr<TrainedModel> learnSoundClassifier(const Parameters& arguments) {
  arguments.allowOnly({"data", "target", "audio_feature", "validation_data", "options"});
  Options options(arguments, "options");
  const auto iterations = static_cast<std::size_t>(options.integer("max_iterations", defaultIterations, 1));
  // With a single kind to choose from, the result tells nothing and is dropped.
  static_cast<void>(options.choice("model", {"vggish"}));
  options.finish();

  const Table training = tableWithRows(arguments);
  const Validation validation = validationOf(arguments);
  const auto target = arguments.get<std::string>("target");
  const auto featureColumn = arguments.get<std::string>("audio_feature");
  const Classes classes = classesOf(training.column(target), target);
  // Read once and kept until the end, since the fit and the training metrics both need them.
  const RawVector<float> prints = featurePrintsOf(training, featureColumn);

  Progress progress("Training the classifier", iterations);
  const inferra::LinearModel weights = fitLinear(
      DenseDesign({prints, SoundFeatures::count()}), SoftmaxLoss(classes.ofRow, classes.count()),
      {.maxIterations = iterations, .l2 = penalty, .onIteration = [&](std::size_t, double) { progress.advance(); }});

  auto model = std::make_unique<TrainedSoundClassifier>(featureColumn, target, weights, classes.labels);
  // Scores the prints at hand instead of reading the training table's cells again.
  model->record("training_", training.column(target), model->predictionsOf(prints).chosen);
  if (validation.table) aboutValidation([&] { model->record("validation_", *validation.table); });
  return model;
}

}  // namespace quenfold::ulmoq
