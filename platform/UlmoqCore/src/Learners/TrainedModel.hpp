#pragma once

#include <memory>
#include <string_view>

#include <Inferra/Predictor.hpp>

#include "Calls/Parameters.hpp"

namespace quenfold::ulmoq {

/// What a learner hands back: a predictor, and whatever else the core needs to answer calls about it.
/// It is immutable, so any number of threads can call it.
class TrainedModel {
 public:
  virtual ~TrainedModel() = default;

  /// What goes into the model file. The model's own predictions and evaluations run it too.
  [[nodiscard]] virtual std::shared_ptr<const inferra::Predictor> predictor() const = 0;

  /// What "list_fields" and "get_value" answer from: the target, the features, and the metrics of the training.
  [[nodiscard]] virtual const Parameters& fields() const = 0;

  /// Runs "predict", "evaluate" or a method of the kind's own. Nothing if the kind has no such method.
  [[nodiscard]] virtual std::optional<Variant> call(std::string_view method, const Parameters& arguments) const = 0;
};

/// Trains one kind of model on the arguments of "train". Whatever "init_options" was given before is among them, under
/// "_opts". A new learner is a row in Kinds/ModelKinds.cpp.
using Learner = std::unique_ptr<TrainedModel>(const Parameters& arguments);

}  // namespace quenfold::ulmoq
