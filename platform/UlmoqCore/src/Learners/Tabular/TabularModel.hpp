#pragma once

#include <memory>
#include <vector>

#include <Inferra/TabularPredictor.hpp>

#include "Learners/Tabular/Problem.hpp"
#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// A trained tabular classifier or regressor.
///
/// "predict" gives a label or a number for each row of "data", or with the "output_type" "probability_vector" a list of
/// the probabilities of the field "classes". "evaluate" gives the report of `classificationReport` or
/// `regressionReport`; the fields hold those of the training and the validation rows, without the probabilities' part.
class TabularModel final : public TrainedModel {
 public:
  TabularModel(inferra::TabularPredictor predictor, const Problem& problem);

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return predictor_; }
  [[nodiscard]] const Parameters& fields() const override { return fields_; }
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override;

 private:
  [[nodiscard]] Column predictions(const Table& table, std::string_view outputType) const;

  std::shared_ptr<const inferra::TabularPredictor> predictor_;
  Parameters fields_;
};

enum class Probabilities { skipped, judged };

/// The report on a table that has the predictor's feature columns and its target column.
[[nodiscard]] Parameters reportOn(const Table& table, const inferra::TabularPredictor& predictor,
                                  Probabilities probabilities = Probabilities::skipped);

}  // namespace quenfold::ulmoq
