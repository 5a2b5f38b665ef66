/*
 * Learns to tell activities from sensor samples, and predicts them for each row or each window.
 * Neighbouring rows are grouped into sessions, sessions are cut into windows, and each window
 * becomes one row of features for a linear softmax model. `windowsOf` does this for training and
 * prediction alike, so both see the same features. Labels go from rows to windows by vote in
 * `windowClasses`, and predictions come back from windows to rows in `rowPredictions`. Automatic
 * validation holds out whole sessions, never single windows of one.
 */
#include "Learners/Activity/ActivityLearner.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <Inferra/Activity/ActivityClassifier.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Unicode.hpp>

#include "Learners/FeatureValues.hpp"
#include "Learners/Linear/LinearSolver.hpp"
#include "Learners/Options.hpp"
#include "Learners/Progress.hpp"
#include "Learners/TrainedClassifier.hpp"
#include "Learners/TrainingData.hpp"
#include "Metrics/RowLabels.hpp"
#include "Tables/Rows.hpp"
#include "Tables/Sampling.hpp"

namespace quenfold::ulmoq {
namespace {

constexpr std::int64_t defaultIterations = 10;
constexpr std::int64_t defaultBatchSize = 32;
constexpr std::int64_t defaultWindow = 100;
constexpr std::int64_t largestWindow = std::int64_t{1} << 24;
/// The windows of one session are far from independent, so each session weighs as one example, and the weights of the
/// standardised features are penalised as by a C of 0.01 for each session.
constexpr double penalty = 100;
/// Windows are described this many at a time, so that a short table stays on the caller's thread.
constexpr std::size_t windowsInBlock = 32;

/// Whether two cells of a session column are in the same session: equal, or both missing.
bool sameSession(const Column& sessions, std::size_t row, std::size_t previous) {
  // A missing cell matches only another missing one. This is settled first, so the switch below
  // compares two cells that both hold a value.
  const bool missing = sessions.isMissing(row);
  if (missing || sessions.isMissing(previous)) return missing && sessions.isMissing(previous);
  switch (sessions.type()) {
    case Type::integer: return sessions.integers()[row] == sessions.integers()[previous];
    case Type::real: return sessions.reals()[row] == sessions.reals()[previous];
    case Type::text: return sessions.text(row) == sessions.text(previous);
    default: return sessions[row] == sessions[previous];
  }
}

/// The first row of each session, and at the end the row count.
std::vector<std::size_t> sessionStarts(const Table& table, const std::string& sessionColumn) {
  // Only neighbouring rows are compared, so the sessions a, a, b, a give {0, 2, 3, 4}: an a that
  // returns later starts a session of its own. Without a session column the whole table is one
  // session, so 5 rows give {0, 5}.
  std::vector<std::size_t> starts{0};
  if (const Column* sessions = table.find(sessionColumn))
    for (std::size_t row = 1; row < table.rowCount(); ++row)
      if (!sameSession(*sessions, row, row - 1)) starts.push_back(row);
  starts.push_back(table.rowCount());
  // An empty table would have {0, 0}, a session without rows; with {0} it has no session at all.
  if (table.rowCount() == 0) starts.pop_back();
  return starts;
}

/// The sensor channels of a table, checked once.
std::vector<Column> channelsOf(const Table& table, const std::vector<std::string>& features) {
  // Every sample is checked here, so that `windowsOf` can read the columns in its parallel loop
  // without further checks.
  std::vector<Column> channels;
  for (const std::string& name : features) {
    const Column* column = table.find(name);
    if (!column) throw Error("The table has no feature column '{}'.", quotation(name));
    if (!column->isNumeric() && !(column->type() == Type::undefined && column->size() == 0))
      throw Error("The feature column '{}' must hold numbers, not {}.", quotation(name), nameOf(column->type()));
    for (std::size_t row = 0; row < column->size(); ++row) {
      if (column->isMissing(row))
        throw Error("The sample in row {} of feature column '{}' is missing.", row, quotation(name));
      // No statistic of a window could hold a sample that is not finite: it would decide the window's class alone.
      const double sample = column->number(row);
      // This has to come before the check of size, which a NaN would pass, since comparing it with
      // `>` gives false.
      if (!std::isfinite(sample))
        throw Error("The sample in row {} of column '{}', {}, is not a finite number.", row, quotation(name), sample);
      if (std::abs(sample) > inferra::WindowFeatures::largestSample)
        throw Error("The sample in row {} of column '{}', {}, {}", row, quotation(name), sample,
                    inferra::WindowFeatures::tooLargeEnding());
    }
    channels.push_back(*column);
  }
  return channels;
}

/// A table's samples cut into windows, and the features of each.
struct Windows {
  /// The first row of each window, and at the end the row count.
  std::vector<std::size_t> starts;
  /// The session number of each window.
  std::vector<std::size_t> sessions;
  // One row of features after another: those of window w start at w times the number of features
  // in a window.
  std::vector<float> features;

  [[nodiscard]] std::size_t count() const { return sessions.size(); }
  /// The window of each row.
  [[nodiscard]] std::vector<std::size_t> ofRows() const {
    // Starts of {0, 3, 5} give {0, 0, 0, 1, 1}. `starts` must end with the row count, which
    // `windowsOf` adds even for an empty table.
    std::vector<std::size_t> windows(starts.back());
    for (std::size_t window = 0; window < count(); ++window)
      std::fill(windows.begin() + static_cast<std::ptrdiff_t>(starts[window]),
                windows.begin() + static_cast<std::ptrdiff_t>(starts[window + 1]), window);
    return windows;
  }
};

/// How windows are cut and described.
struct Windowing {
  std::vector<std::string> channels;
  std::size_t size;
  std::string sessionColumn;
};

Windows windowsOf(const Table& table, const Windowing& windowing) {
  const std::vector<Column> channels = channelsOf(table, windowing.channels);
  const std::vector<std::size_t> sessionRows = sessionStarts(table, windowing.sessionColumn);
  Windows windows;
  for (std::size_t session = 0; session + 1 < sessionRows.size(); ++session) {
    // Each session starts a new window, so none spans two sessions, and the last one of a session
    // may be short: 250 rows at a size of 100 give windows of 100, 100 and 50.
    for (std::size_t begin = sessionRows[session]; begin < sessionRows[session + 1]; begin += windowing.size) {
      windows.starts.push_back(begin);
      windows.sessions.push_back(session);
    }
  }
  windows.starts.push_back(table.rowCount());
  const std::vector<std::size_t>& starts = windows.starts;

  const inferra::WindowFeatures features(channels.size());
  const std::size_t width = features.count();
  // Sized before the blocks run, so that each block writes only to the slices of its own windows
  // and needs no lock.
  windows.features.resize(windows.count() * width);
  kembrik::parallelBlocks(windows.count(), windowsInBlock, [&](std::size_t first, std::size_t end) {
    for (std::size_t window = first; window < end; ++window) {
      const std::size_t begin = starts[window];
      const std::size_t length = starts[window + 1] - begin;
      std::vector<double> samples(length * channels.size());
      // Samples are laid out channel by channel: in a window of 100 rows, sample 5 of channel 2
      // goes to 205, both counted from 0.
      for (std::size_t c = 0; c < channels.size(); ++c)
        for (std::size_t i = 0; i < length; ++i) samples[c * length + i] = channels[c].number(begin + i);
      features.extract(samples, length, std::span(windows.features).subspan(window * width, width));
    }
  });
  return windows;
}

/// The class that most rows of each window have; of a tie, the one that comes first in the window.
std::vector<std::uint32_t> windowClasses(const Windows& windows, std::span<const std::uint32_t> ofRow,
                                         std::size_t classCount) {
  std::vector<std::uint32_t> classes(windows.count());
  std::vector<std::size_t> votes(classCount);
  for (std::size_t window = 0; window < windows.count(); ++window) {
    std::ranges::fill(votes, 0);
    // Every window has at least one row, so there is a first class to start from. Another takes
    // the lead only by passing the best count, so of a tie the class that reached the count first
    // stays: b, a, a, b gives a, which had two before b did.
    std::uint32_t best = ofRow[windows.starts[window]];
    for (std::size_t row = windows.starts[window]; row < windows.starts[window + 1]; ++row)
      if (++votes[ofRow[row]] > votes[best]) best = ofRow[row];
    classes[window] = best;
  }
  return classes;
}

/// Rows that get the prediction of their window.
ClassPredictions rowPredictions(const Windows& windows, const List& labels, std::span<const double> probabilities) {
  const std::size_t classCount = labels.size();
  std::vector<double> ofRows(windows.starts.back() * classCount);
  for (std::size_t window = 0; window < windows.count(); ++window)
    for (std::size_t row = windows.starts[window]; row < windows.starts[window + 1]; ++row)
      std::copy_n(&probabilities[window * classCount], classCount, &ofRows[row * classCount]);
  return ClassPredictions::mostProbable(labels, std::move(ofRows));
}

// Keeps the `Windowing` next to the classifier, so that tables to predict are cut just as the
// training table was. It adds "predict_per_window" to the methods of `TrainedClassifier`, and its
// `classify` override gives the base class one prediction for each row.
class TrainedActivityClassifier final : public TrainedClassifier {
 public:
  // The base class is initialised before the members, so it reads the target and the labels before
  // the classifier is moved away.
  TrainedActivityClassifier(const Windowing& windowing, std::shared_ptr<const inferra::ActivityClassifier> classifier,
                            std::int64_t rounds, std::int64_t batchSize)
      : TrainedClassifier(classifier->target(),
                          {{"features", List(windowing.channels.begin(), windowing.channels.end())},
                           {"session_id", windowing.sessionColumn},
                           {"prediction_window", static_cast<std::int64_t>(windowing.size)},
                           {"max_iterations", rounds},
                           {"batch_size", batchSize},
                           {"classes", cellsOf(classifier->labels())}}),
        windowing_(windowing),
        classifier_(std::move(classifier)) {}

  std::shared_ptr<const inferra::Predictor> predictor() const override { return classifier_; }

  std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override {
    if (method != "predict_per_window") return TrainedClassifier::call(method, arguments);
    arguments.allowOnly({"data", "output_type"});
    if (arguments.get<std::string>("output_type", "class") != "class")
      throw Error("Predictions for each window can only be of the output type 'class'.");
    const Table table = arguments.get<Table>("data");
    const Windows windows = windowsOf(table, windowing_);
    const List labels = cellsOf(classifier_->labels());
    const ClassPredictions predictions =
        ClassPredictions::mostProbable(labels, classifier_->probabilities(windows.features));
    Table answer;
    // All rows of a window share a session, so the cell of the first row stands for them. Without
    // the session column the answer has only "class".
    if (const Column* sessions = table.find(windowing_.sessionColumn)) {
      Rows firstRows(windows.count());
      for (std::size_t window = 0; window < windows.count(); ++window)
        firstRows[window] = static_cast<Row>(windows.starts[window]);
      answer.add(windowing_.sessionColumn, sessions->take(firstRows));
    }
    answer.add("class", predictions.chosen.column());
    return Variant(answer);
  }

  /// The predictions for the rows of a table whose windows have been described.
  ClassPredictions classify(const Windows& windows) const {
    return rowPredictions(windows, cellsOf(classifier_->labels()), classifier_->probabilities(windows.features));
  }

 private:
  ClassPredictions classify(const Table& table, Probabilities) const override {
    checkedRowCount(table.rowCount());
    return classify(windowsOf(table, windowing_));
  }

  Windowing windowing_;
  std::shared_ptr<const inferra::ActivityClassifier> classifier_;
};

std::vector<std::string> featuresOf(Options& options, const Table& table, const std::string& target,
                                    const std::string& sessionColumn) {
  // Names are compared by canonical equivalence, so an é written as one code point matches an e
  // followed by a combining accent.
  const auto isOther = [&](const std::string& name) {
    return kembrik::canonicallyEqual(name, target) || kembrik::canonicallyEqual(name, sessionColumn);
  };
  auto features = options.find<std::vector<std::string>>("features");
  // Without the option, the features are all columns but the target and the sessions. A list from
  // the caller is not filtered: if it names either of those, the loop below throws.
  if (!features) std::erase_if(features.emplace(table.names()), isOther);
  if (features->empty()) throw Error("There is no sensor column to predict '{}' from.", quotation(target));
  for (const std::string& name : *features)
    if (isOther(name))
      throw Error("The column '{}' cannot be a feature: it holds the labels or the sessions.", quotation(name));
  return std::move(*features);
}

/// The sessions to validate on, for "auto": a share of them at random, but none whose labels no other session has.
Rows heldOutSessions(const Windows& windows, std::span<const std::uint32_t> classes, std::size_t classCount) {
  // Sessions are numbered from 0 in the order of the rows and each has a window, so the last
  // number plus one is their count.
  const std::size_t sessionCount = windows.count() == 0 ? 0 : windows.sessions.back() + 1;
  const Rows drawn = sampledRows(sessionCount, automaticShare(sessionCount), automaticSplitSeed);
  std::vector<std::vector<std::uint32_t>> labelsOf(sessionCount);
  std::vector<std::size_t> sessionsOfClass(classCount);
  for (std::size_t window = 0; window < windows.count(); ++window) {
    auto& labels = labelsOf[windows.sessions[window]];
    // A class counts once for each session, however many of its windows have it.
    if (std::ranges::find(labels, classes[window]) != labels.end()) continue;
    labels.push_back(classes[window]);
    ++sessionsOfClass[classes[window]];
  }
  Rows held;
  for (const Row session : drawn) {
    // Counts go down as sessions are held out, so the last session with a label always stays in
    // training. If only sessions 0 and 3 have a label and 0 is held out first, the count falls to
    // 1 and 3 is passed over.
    if (std::ranges::any_of(labelsOf[session], [&](std::uint32_t label) { return sessionsOfClass[label] <= 1; }))
      continue;
    for (const std::uint32_t label : labelsOf[session]) --sessionsOfClass[label];
    held.push_back(session);
  }
  return held;
}

}  // namespace

// Cuts the windows once for the whole table and uses them throughout: to fit the model on those
// not held out, to predict, and to record figures for both parts. The options and column names are
// checked before that, so a wrong one fails before the windows are cut.
std::unique_ptr<TrainedModel> learnActivityClassifier(const Parameters& arguments) {
  arguments.allowOnly({"data", "target", "session_id", "validation_data", "options"});
  Options options(arguments, "options");
  const std::int64_t rounds = options.integer("max_iterations", defaultIterations, 1);
  const std::int64_t batchSize = options.integer("batch_size", defaultBatchSize, 1);
  const auto windowSize =
      static_cast<std::size_t>(options.integer("prediction_window", defaultWindow, 1, largestWindow));

  const Table data = tableWithRows(arguments);
  checkedRowCount(data.rowCount());
  const auto target = arguments.get<std::string>("target");
  const auto sessionColumn = arguments.get<std::string>("session_id", "session_id");
  // Training insists on the session column, while prediction takes a table without it as one
  // session.
  if (!data.find(sessionColumn)) throw Error("The table has no session column '{}'.", quotation(sessionColumn));
  const Windowing windowing{featuresOf(options, data, target, sessionColumn), windowSize, sessionColumn};
  options.finish();
  const Validation validation = validationOf(arguments);

  const Classes classes = classesOf(data.column(target), target);
  const Windows windows = windowsOf(data, windowing);
  const std::vector<std::uint32_t> ofWindow = windowClasses(windows, classes.ofRow, classes.count());

  // Stays false throughout when the validation is not automatic, so that all windows are trained
  // on.
  std::vector<bool> isHeldOut(windows.count());
  if (validation.isAutomatic) {
    // The binary search below needs these in ascending order; `heldOutSessions` keeps the order in
    // which `sampledRows` returned them.
    const Rows held = heldOutSessions(windows, ofWindow, classes.count());
    for (std::size_t window = 0; window < windows.count(); ++window)
      isHeldOut[window] = std::ranges::binary_search(held, static_cast<Row>(windows.sessions[window]));
  }
  std::vector<std::size_t> windowsOfSession(windows.count() == 0 ? 0 : windows.sessions.back() + 1);
  for (const std::size_t session : windows.sessions) ++windowsOfSession[session];
  std::vector<float> trainingFeatures;
  std::vector<std::uint32_t> trainingClasses;
  std::vector<float> trainingWeights;
  const std::size_t width = inferra::WindowFeatures(windowing.channels.size()).count();
  for (std::size_t window = 0; window < windows.count(); ++window) {
    if (isHeldOut[window]) continue;
    trainingFeatures.insert(trainingFeatures.end(), &windows.features[window * width],
                            &windows.features[window * width] + width);
    trainingClasses.push_back(ofWindow[window]);
    // The weights of a session add up to 1: with 4 windows each gets 0.25. Sessions are held out
    // whole, so this is true of every session that is trained on.
    trainingWeights.push_back(1.0F / static_cast<float>(windowsOfSession[windows.sessions[window]]));
  }

  Progress progress("Training the classifier", static_cast<std::size_t>(rounds));
  inferra::LinearModel weights =
      fitLinear(DenseDesign(DenseRows{trainingFeatures, width}), SoftmaxLoss(trainingClasses, classes.count()),
                {.maxIterations = static_cast<std::size_t>(rounds),
                 .l2 = penalty,
                 .rowWeights = trainingWeights,
                 .onIteration = [&](std::size_t, double) { progress.advance(); }});
  auto model = std::make_unique<TrainedActivityClassifier>(
      windowing,
      std::make_shared<inferra::ActivityClassifier>(windowing.channels, target, windowSize, std::move(weights),
                                                    classes.labels),
      rounds, batchSize);

  // Predicts for all windows at once, so that `recordRows` only has to pick the rows of either
  // part.
  const ClassPredictions predicted = model->classify(windows);
  const std::vector<std::size_t> windowOfRow = windows.ofRows();
  // The rows of the windows that were held out, or of the others, against the predictions already made for them.
  const auto recordRows = [&](std::string_view prefix, bool held) {
    const Rows rows = rowsWhere(data.rowCount(), [&](std::size_t row) { return isHeldOut[windowOfRow[row]] == held; });
    RowLabels predictions{predicted.chosen.labels, {}};
    for (const Row row : rows) predictions.ofRow.push_back(predicted.chosen.ofRow[row]);
    model->record(prefix, data.column(target).take(rows), std::move(predictions));
  };
  recordRows("training_", false);
  // A validation table from the caller comes first. Otherwise figures are recorded only if some
  // window was held out: an automatic split holds out none when each session drawn is the last
  // with one of its labels.
  if (validation.table)
    aboutValidation([&] { model->record("validation_", *validation.table); });
  else if (std::ranges::find(isHeldOut, true) != isHeldOut.end())
    recordRows("validation_", true);
  return model;
}

}  // namespace quenfold::ulmoq
