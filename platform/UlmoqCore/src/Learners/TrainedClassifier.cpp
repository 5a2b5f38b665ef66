/*
 * Answers "predict" and "evaluate" for any classifier by way of the `classify` that a subclass
 * supplies, and turns its class numbers into labels, probability lists or reports. Probabilities
 * are demanded only where the answer depends on them. Reports made while training go into the same
 * fields that already hold the target.
 */
#include "Learners/TrainedClassifier.hpp"

#include <utility>

#include "Metrics/ClassificationReport.hpp"
#include "Metrics/MetricChoice.hpp"

namespace quenfold::ulmoq {

TrainedClassifier::TrainedClassifier(std::string target, Parameters others)
    : target_(std::move(target)), fields_(std::move(others)) {
  // Reads the member, as the parameter `target` has been moved from.
  fields_.set("target", target_);
}

std::optional<Variant> TrainedClassifier::call(std::string_view method, const Parameters& arguments) const {
  if (method == "predict")
    return predictions(arguments.get<Table>("data"), arguments.get<std::string>("output_type", "class"));
  if (method != "evaluate") return std::nullopt;
  requireReport(arguments);
  // The table is kept in a local because `truth` refers to a column of it.
  const auto table = arguments.get<Table>("data");
  const Column& truth = table.column(target_);
  return reportOf(truth, classify(table, Probabilities::wanted));
}

void TrainedClassifier::record(std::string_view prefix, const Table& table) {
  record(prefix, table.column(target_), classify(table, Probabilities::optional).chosen);
}

void TrainedClassifier::record(std::string_view prefix, const Column& truth, RowLabels predicted) {
  fields_.setAll(prefix, reportOf(truth, {std::move(predicted)}));
}

Column TrainedClassifier::predictions(const Table& table, std::string_view outputType) const {
  if (outputType == "class") return classify(table, Probabilities::optional).chosen.column();
  if (outputType != "probability_vector") throw Error("A classifier cannot give the output type '{}'.", outputType);
  const auto [chosen, probabilities] = classify(table, Probabilities::wanted);
  // The count checked is that of the flat column, rows times labels: 1000 rows with 3 labels make
  // 3000 elements.
  checkedRowCount(probabilities.size());
  // Every row has one probability for each label, so with 3 labels the offsets run 0, 3, 6 and so
  // on.
  const auto width = [count = chosen.labels.size()](std::size_t) { return count; };
  return Column::ofLists(offsetsOf(chosen.ofRow.size(), width),
                         Column::ofReals(RawVector<double>(probabilities.begin(), probabilities.end())));
}

Parameters TrainedClassifier::reportOf(const Column& truth, const ClassPredictions& predictions) const {
  return inColumn(target_, [&] { return classificationReport(truth, predictions); });
}

}  // namespace quenfold::ulmoq
