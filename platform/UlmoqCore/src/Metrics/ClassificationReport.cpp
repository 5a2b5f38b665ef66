/*
 * Counts the pairs of true and predicted class, and derives the accuracy, the confusion matrix and
 * the scores by class from those counts; only the log loss and the curves go back to the rows.
 * Classes are handled as positions in one list, which starts with the classifier's labels and may
 * go on with labels that it does not know. A predicted position is therefore valid in that list,
 * but a true one may lie beyond the columns of the probabilities.
 */
#include "Metrics/ClassificationReport.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <ranges>

#include "Metrics/RocCurves.hpp"
#include "Tables/ColumnBuilder.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

/// Keeps the logarithm finite where the true class was held impossible.
constexpr double leastProbability = 1e-15;

/// How often each true class was taken for each predicted one.
using Confusion = std::map<std::pair<std::uint32_t, std::uint32_t>, std::int64_t>;

double share(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0 : static_cast<double>(part) / static_cast<double>(whole);
}

struct Tally {
  Value label;
  std::int64_t actual = 0, predicted = 0, correct = 0;

  [[nodiscard]] double precision() const { return share(correct, predicted); }
  [[nodiscard]] double recall() const { return share(correct, actual); }
  // The harmonic mean of precision and recall, reduced to counts so that it needs no case for a
  // zero precision or recall. With 4 actual, 6 predicted and 3 correct it is 6 / 10 = 0.6, as from
  // 0.5 and 0.75.
  [[nodiscard]] double f1Score() const { return share(2 * correct, actual + predicted); }
};

constexpr std::pair<const char*, double (Tally::*)() const> scores[] = {
    {"precision", &Tally::precision}, {"recall", &Tally::recall}, {"f1_score", &Tally::f1Score}};

// Both loops over the map follow its key order, so the counts line up with their pairs.
Table tableOf(const Confusion& confusion, const List& labels) {
  RowLabels actual{labels}, predicted{labels};
  for (const auto& [truth, prediction] : std::views::keys(confusion)) {
    actual.ofRow.push_back(truth);
    predicted.ofRow.push_back(prediction);
  }
  return {{"class", actual.column()},
          {"predicted_class", predicted.column()},
          {"count", columnOf(std::views::values(confusion))}};
}

std::vector<Tally> talliesOf(const Confusion& confusion, const List& labels) {
  std::vector<Tally> tallies;
  for (const Value& label : labels) tallies.push_back({label});
  for (const auto& [pair, count] : confusion) {
    tallies[pair.first].actual += count;
    tallies[pair.second].predicted += count;
    // A pair is a key and comes once, so this needs no sum.
    if (pair.first == pair.second) tallies[pair.first].correct = count;
  }
  return tallies;
}

void addScoresByClass(Parameters& report, std::vector<Tally> tallies) {
  const bool binary = tallies.size() == 2;
  // Both values are taken before the erasure, which may remove the second of two classes. Its
  // scores are then reported as 0, not replaced by those of the first. `tallies` must not be empty
  // here.
  const Tally last = tallies.back();
  // Classes on neither side would pull the means down: with three classes of which one never
  // occurs, the totals are divided by 2.
  std::erase_if(tallies, [](const Tally& tally) { return tally.actual + tally.predicted == 0; });
  Table table{{"class", columnOf(std::views::transform(tallies, &Tally::label))}};
  for (const auto& [name, score] : scores) {
    const Column column = columnOf(std::views::transform(tallies, score));
    const double total = std::accumulate(column.reals().begin(), column.reals().end(), 0.0);
    report.set(name, binary ? (last.*score)() : total / static_cast<double>(tallies.size()));
    table.add(name, column);
  }
  table.add("support", columnOf(std::views::transform(tallies, &Tally::actual)));
  report.set("report_by_class", std::move(table));
}

double logLoss(const RowLabels& truth, const ClassPredictions& predictions) {
  const std::size_t width = predictions.chosen.labels.size();
  double total = 0;
  for (std::size_t row = 0; row < truth.ofRow.size(); ++row) {
    const std::size_t label = truth.ofRow[row];
    // A label from `width` on has no column, and its index would run into the next row. It counts
    // as probability 0, which the lower bound turns into a loss of about 34.5.
    total -= std::log(std::max(label < width ? predictions.probabilities[row * width + label] : 0, leastProbability));
  }
  return total / static_cast<double>(truth.ofRow.size());
}

}  // namespace

Parameters classificationReport(const Column& truth, const ClassPredictions& predictions) {
  const std::vector<std::uint32_t>& chosen = predictions.chosen.ofRow;
  if (truth.size() != chosen.size())
    throw Error("There are {} labels for {} predictions.", truth.size(), chosen.size());
  // An empty input must stop here, as the means divide by the number of rows and
  // `addScoresByClass` needs a class.
  if (chosen.empty()) throw Error("There are no rows to evaluate.");
  // Passing the predicted labels as known keeps their positions, so that comparing positions below
  // compares labels.
  const RowLabels actual = rowLabelsOf(truth, predictions.chosen.labels);

  Confusion confusion;
  std::int64_t correct = 0;
  for (std::size_t row = 0; row < chosen.size(); ++row) {
    ++confusion[{actual.ofRow[row], chosen[row]}];
    correct += actual.ofRow[row] == chosen[row];
  }
  Parameters report{{"accuracy", share(correct, std::ssize(chosen))},
                    {"number_of_examples", chosen.size()},
                    {"confusion_matrix", tableOf(confusion, actual.labels)}};
  addScoresByClass(report, talliesOf(confusion, actual.labels));
  if (predictions.probabilities.empty()) return report;

  report.set("log_loss", logLoss(actual, predictions));
  if (const auto curves = rocCurvesOf(actual, predictions)) {
    report.set("auc", curves->meanArea);
    report.set("roc_curve", curves->points);
  }
  return report;
}

}  // namespace quenfold::ulmoq
