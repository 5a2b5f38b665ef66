#pragma once

#include <string>
#include <string_view>

#include "Learners/TrainedModel.hpp"
#include "Metrics/RowLabels.hpp"

namespace quenfold::ulmoq {

/// What all classifiers answer alike.
///
/// "predict" gives a label for each row of "data", or with the "output_type" "probability_vector" a list of the
/// probabilities of all labels. "evaluate" gives the `classificationReport` against the target column of "data".
class TrainedClassifier : public TrainedModel {
 public:
  enum class Probabilities { optional, wanted };

  [[nodiscard]] const Parameters& fields() const override { return fields_; }
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override;

  /// Sets the fields that start with `prefix`, "training_" or "validation_", from the predictions for a labelled table.
  void record(std::string_view prefix, const Table& table);
  /// The same from predictions that the training has made anyway.
  void record(std::string_view prefix, const Column& truth, RowLabels predicted);

 protected:
  /// `target` names the column of the true labels. It becomes the field "target", beside the `others`.
  explicit TrainedClassifier(std::string target, Parameters others = {});

  /// One prediction for each row. Throws `Error` for a table that lacks what the model reads.
  [[nodiscard]] virtual ClassPredictions classify(const Table& table, Probabilities probabilities) const = 0;

 private:
  [[nodiscard]] Column predictions(const Table& table, std::string_view outputType) const;
  [[nodiscard]] Parameters reportOf(const Column& truth, const ClassPredictions& predictions) const;

  std::string target_;
  Parameters fields_;
};

}  // namespace quenfold::ulmoq
