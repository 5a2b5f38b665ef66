/*
 * Spreads a column of dictionaries into a dense matrix, row after row with one column for each
 * class, and has `classificationReport` compare it with the true labels. The classes are those
 * given in the options, followed by others that occur as keys in some row.
 */
#include "Metrics/PredictionMetrics.hpp"

#include <cmath>

#include "Metrics/ClassificationReport.hpp"
#include "Metrics/MetricChoice.hpp"
#include "Values/Error.hpp"

namespace quenfold::ulmoq {
namespace {

List givenClasses(const Parameters& options) {
  options.allowOnly({"classes"});
  Dictionary distinct;
  // Passing the labels through a dictionary drops repeats, since `rowLabelsOf` needs distinct
  // ones.
  for (const std::string& label : options.get<std::vector<std::string>>("classes", {})) distinct.set(label, {});
  List labels;
  for (const auto& entry : distinct) labels.push_back(entry.first);
  return labels;
}

ClassPredictions predictionsOf(const Column& dictionaries, const List& given) {
  if (dictionaries.type() != Type::dictionary)
    throw Error("Predictions must be of type Dictionary, not {}.", nameOf(dictionaries.type()));
  // The keys of all rows lie end to end in one column, so `keys.ofRow` is indexed by entry, not by
  // row.
  RowLabels keys = rowLabelsOf(dictionaries.keys(), given);
  const std::size_t width = keys.labels.size();
  // Starts as zeros, which is what a label that a row leaves out keeps.
  std::vector<double> probabilities(dictionaries.size() * width);
  const auto offsets = dictionaries.offsets();
  for (std::size_t row = 0; row < dictionaries.size(); ++row) {
    if (offsets[row] == offsets[row + 1]) throw Error("The prediction of row {} is missing or empty.", row);
    for (std::size_t entry = offsets[row]; entry < offsets[row + 1]; ++entry) {
      const Value probability = dictionaries.elements()[entry];
      if (!probability.isNumber() || !std::isfinite(probability.number()) || probability.number() < 0)
        throw Error("The prediction of row {} holds something other than a probability.", row);
      // With offsets 0, 1, 3 and classes "a" and "b", entries 1 and 2 belong to row 1, whose "b"
      // goes to 1 * 2 + 1 = 3.
      probabilities[row * width + keys.ofRow[entry]] = probability.number();
    }
  }
  return ClassPredictions::mostProbable(std::move(keys.labels), std::move(probabilities));
}

}  // namespace

Variant computeClassifierMetrics(const Parameters& arguments) {
  requireReport(arguments);
  const auto target = arguments.get<std::string>("target");
  const Column truth = arguments.get<Table>("data").column(target);
  const ClassPredictions predictions =
      predictionsOf(arguments.get<Column>("prediction"), givenClasses(arguments.get<Parameters>("options", {})));
  return inColumn(target, [&] { return classificationReport(truth, predictions); });
}

}  // namespace quenfold::ulmoq
