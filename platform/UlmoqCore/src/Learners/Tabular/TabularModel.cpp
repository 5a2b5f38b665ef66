/*
 * Wraps a fitted predictor as a classifier or regressor and measures it on tables. Each prediction
 * encodes the table with the predictor's own encoding and runs block by block, writing into a
 * result sized beforehand. The reports on the training and validation rows are made first and
 * become fields, and only then does the predictor move into the shared, constant pointer that the
 * model keeps and hands out.
 */
#include "Learners/Tabular/TabularModel.hpp"

#include <algorithm>

#include "Learners/FeatureValues.hpp"
#include "Learners/Tabular/EncodedTable.hpp"
#include "Learners/TrainedClassifier.hpp"
#include "Learners/TrainingData.hpp"
#include "Metrics/ClassificationReport.hpp"
#include "Metrics/MetricChoice.hpp"
#include "Metrics/RegressionReport.hpp"

namespace quenfold::ulmoq {
namespace {

using inferra::TabularPredictor;

// Gives `resultCount()` numbers for each row, row after row. The caller picks the container that
// the next step takes, so that the numbers need not be copied into another.
template <class Numbers>
Numbers resultsOn(const Table& table, const TabularPredictor& predictor) {
  const EncodedTable encoded(predictor.encoding(), table);
  Numbers results(table.rowCount() * predictor.resultCount());
  encoded.forEachBlock([&](std::size_t first, const inferra::SparseRows& rows) {
    // `first` is the block's first row in the table. With 3 results for each row, a block from row
    // 100 on is written from position 300, so blocks fill separate ranges.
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
    // `row` counts within the block, so `first` is added for the place in the table. With a width
    // of 3, the results of row 2 are those at 6 to 8.
    for (std::size_t row = 0; row < rows.rowCount(); ++row)
      chosen.ofRow[first + row] =
          static_cast<std::uint32_t>(inferra::positionOfLargest({&results[row * width], width}));
  });
  return chosen;
}

class TabularClassifier final : public TrainedClassifier {
 public:
  // The base is initialised before the member, so `target()` is read while the parameter still
  // holds the predictor.
  TabularClassifier(std::shared_ptr<const TabularPredictor> predictor, Parameters fields)
      : TrainedClassifier(predictor->target(), std::move(fields)), predictor_(std::move(predictor)) {}

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return predictor_; }

 private:
  [[nodiscard]] ClassPredictions classify(const Table& table, Probabilities probabilities) const override {
    // If the caller can do without probabilities, one label number for each row is kept instead of
    // a real number for each row and label.
    if (probabilities == Probabilities::optional) return {labelsOn(table, *predictor_)};
    return ClassPredictions::mostProbable(cellsOf(predictor_->labels()),
                                          resultsOn<std::vector<double>>(table, *predictor_));
  }

  std::shared_ptr<const TabularPredictor> predictor_;
};

class TabularRegressor final : public TrainedModel {
 public:
  TabularRegressor(std::shared_ptr<const TabularPredictor> predictor, Parameters fields)
      : predictor_(std::move(predictor)), fields_(std::move(fields)) {}

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return predictor_; }
  [[nodiscard]] const Parameters& fields() const override { return fields_; }

  // Gives nothing for a method it does not know, which leaves the answer to the caller. A bad
  // argument of a known method throws instead.
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override {
    if (method == "predict") {
      // "class" is the default and stands for the plain prediction, so a regressor accepts it
      // although it returns numbers.
      if (const auto type = arguments.get<std::string>("output_type", "class"); type != "class")
        throw Error("A regressor cannot give the output type '{}'.", type);
      return Column::ofReals(resultsOn<RawVector<double>>(arguments.get<Table>("data"), *predictor_));
    }
    if (method != "evaluate") return std::nullopt;
    // Comes before the table is read and predicted, so that a refused request costs no pass over
    // the data.
    requireReport(arguments);
    return reportOn(arguments.get<Table>("data"), *predictor_);
  }

 private:
  std::shared_ptr<const TabularPredictor> predictor_;
  Parameters fields_;
};

}  // namespace

std::unique_ptr<TrainedModel> tabularModel(TabularPredictor predictor, const Problem& problem) {
  Parameters fields{{"target", problem.target}, {"features", List(problem.features.begin(), problem.features.end())}};
  // The prefixes keep the two reports apart, as both come from `reportOn` and use the same names.
  fields.setAll("training_", reportOn(problem.training.table, predictor));
  if (problem.validation)
    fields.setAll("validation_", aboutValidation([&] { return reportOn(problem.validation->table, predictor); }));

  // The reports above still read the predictor, so it must not be moved any earlier.
  auto shared = std::make_shared<const TabularPredictor>(std::move(predictor));
  if (!problem.isClassification()) return std::make_unique<TabularRegressor>(std::move(shared), std::move(fields));
  fields.set("classes", cellsOf(problem.labels));
  return std::make_unique<TabularClassifier>(std::move(shared), std::move(fields));
}

Parameters reportOn(const Table& table, const TabularPredictor& predictor) {
  const Column& truth = table.column(predictor.target());
  // No labels means a regressor, the same rule as in `Problem::isClassification`.
  if (predictor.labels().size() == 0) {
    // Predicts outside `inColumn`, so that only errors of the report itself are put down to the
    // target column.
    const auto numbers = resultsOn<RawVector<double>>(table, predictor);
    return inColumn(predictor.target(), [&] { return regressionReport(truth, numbers); });
  }
  const ClassPredictions labels{labelsOn(table, predictor)};
  return inColumn(predictor.target(), [&] { return classificationReport(truth, labels); });
}

}  // namespace quenfold::ulmoq
