#include "Learners/Tabular/TabularModel.hpp"

#include <algorithm>

#include "Learners/Tabular/EncodedTable.hpp"
#include "Metrics/ClassificationReport.hpp"
#include "Metrics/RegressionReport.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::TabularPredictor;

bool classifies(const TabularPredictor& predictor) { return predictor.labels().size() > 0; }

template <class Numbers>
Numbers resultsOn(const Table& table, const TabularPredictor& predictor) {
  const EncodedTable encoded(predictor.encoding(), table);
  Numbers results(table.rowCount() * predictor.resultCount());
  encoded.forEachBlock([&](std::size_t first, const inferra::SparseRows& rows) {
    std::ranges::copy(predictor.results(rows), &results[first * predictor.resultCount()]);
  });
  return results;
}

/// The most probable labels, without ever holding all the probabilities.
RowLabels labelsOn(const Table& table, const TabularPredictor& predictor) {
  RowLabels chosen{cellsOf(predictor.labels()), std::vector<std::uint32_t>(table.rowCount())};
  const std::size_t width = predictor.resultCount();
  EncodedTable(predictor.encoding(), table).forEachBlock([&](std::size_t first, const inferra::SparseRows& rows) {
    const std::vector<double> results = predictor.results(rows);
    for (std::size_t row = 0; row < rows.rowCount(); ++row)
      chosen.ofRow[first + row] = static_cast<std::uint32_t>(inferra::positionOfLargest({&results[row * width], width}));
  });
  return chosen;
}

}  // namespace

Parameters reportOn(const Table& table, const TabularPredictor& predictor, Probabilities probabilities) {
  const Column& truth = table.column(predictor.target());
  if (!classifies(predictor)) {
    const auto predictions = resultsOn<RawVector<double>>(table, predictor);
    return inColumn(predictor.target(), [&] { return regressionReport(truth, predictions); });
  }
  const ClassPredictions predictions =
      probabilities == Probabilities::skipped
          ? ClassPredictions{labelsOn(table, predictor)}
          : ClassPredictions::mostProbable(cellsOf(predictor.labels()), resultsOn<std::vector<double>>(table, predictor));
  return inColumn(predictor.target(), [&] { return classificationReport(truth, predictions); });
}

TabularModel::TabularModel(TabularPredictor predictor, const Problem& problem)
    : predictor_(std::make_shared<const TabularPredictor>(std::move(predictor))),
      fields_{{"target", problem.target}, {"features", List(problem.features.begin(), problem.features.end())}} {
  if (problem.isClassification()) fields_.set("classes", cellsOf(problem.labels));
  fields_.setAll("training_", reportOn(problem.training.table, *predictor_));
  if (problem.validation) fields_.setAll("validation_", reportOn(problem.validation->table, *predictor_));
}

std::optional<Variant> TabularModel::call(std::string_view method, const Parameters& arguments) const {
  if (method == "predict")
    return predictions(arguments.get<Table>("data"), arguments.get<std::string>("output_type", "class"));
  if (method != "evaluate") return std::nullopt;
  requireReport(arguments);
  return reportOn(arguments.get<Table>("data"), *predictor_, Probabilities::judged);
}

Column TabularModel::predictions(const Table& table, std::string_view outputType) const {
  const auto results = [&] { return Column::ofReals(resultsOn<RawVector<double>>(table, *predictor_)); };
  if (outputType == "class") return classifies(*predictor_) ? labelsOn(table, *predictor_).column() : results();
  if (outputType != "probability_vector" || !classifies(*predictor_))
    throw Error("This model cannot give the output type '{}'.", outputType);
  const std::size_t width = predictor_->resultCount();
  checkedRowCount(table.rowCount() * width);
  return Column::ofLists(offsetsOf(table.rowCount(), [width](std::size_t) { return width; }), results());
}

}  // namespace quenfold::ulmoq
