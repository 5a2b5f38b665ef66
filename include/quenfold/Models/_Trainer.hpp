#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <quenfold/Models/_Model.hpp>

/// @file
/// What the trainers have in common. A trainer is a value that stands for a trained model: copies are cheap and share
/// it, and any number of threads can use its const members at once.

namespace quenfold {

/// The base of every trainer that is backed by a core model.
class _Trainer {
 public:
  /// The trained model, which is never null.
  [[nodiscard]] const std::shared_ptr<_Model>& _model() const { return model_; }
  /// The model as the runtime runs it.
  [[nodiscard]] const VxModel& model() const { return model_->model(); }

  /// Writes a model file, and the folders that lead to it. A location that ends in "/" gets the name of the kind of
  /// model, and ".vxmodel" is added to any other extension. Without `metadata` the file names its author only.
  ///
  /// Throws `QuenfoldError`, or `KBError` if a folder cannot be made. A failure leaves the file that was there before.
  void write(const URL& url, const std::optional<VxModelMetadata>& metadata = std::nullopt) const {
    model_->write(url, metadata);
  }
  /// As `write`, for a path in which a leading "~" is the home folder.
  void writeToFile(const std::string& path, const std::optional<VxModelMetadata>& metadata = std::nullopt) const {
    model_->writeToFile(path, metadata);
  }

 protected:
  /// Shares `model`. Throws `QuenfoldError::generic` if it is null.
  explicit _Trainer(std::shared_ptr<_Model> model);

 private:
  std::shared_ptr<_Model> model_;
};

/// The base of the trainers whose metrics are a classifier's.
class _ClassifierTrainer : public _Trainer {
 public:
  using Metrics = VxClassifierMetrics;  ///< What an evaluation gives.

  /// How well the model does on the data that it was trained on.
  Metrics trainingMetrics() const { return _model()->makeClassifierMetrics(true); }
  /// How well it does on the validation data. Invalid if there was none.
  Metrics validationMetrics() const { return _model()->makeClassifierMetrics(std::nullopt, true); }
  /// The kind of model, and a line each on the training and the validation.
  [[nodiscard]] KBMutableAttributedString trellenDescription() const;

 protected:
  using _Trainer::_Trainer;

  /// @name For the trainer's own members of these names
  /// @{

  /// The evaluation on `table`, and the descriptions made with the trainer's own text of its `parameters`.
  Metrics evaluationOn(const VxDataTable& table) const { return _model()->classifierEvaluation(table); }
  [[nodiscard]] std::string descriptionWith(const std::string& parameters) const;
  [[nodiscard]] std::string debugDescriptionWith(const std::string& parameters) const;
  /// @}
};

/// The base of the trainers whose metrics are a regressor's.
class _RegressorTrainer : public _Trainer {
 public:
  using Metrics = VxRegressorMetrics;  ///< What an evaluation gives.

  /// The errors on the data that the model was trained on.
  Metrics trainingMetrics() const { return _model()->makeRegressorMetrics(true); }
  /// The errors on the validation data. Invalid if there was none.
  Metrics validationMetrics() const { return _model()->makeRegressorMetrics(false); }
  /// The kind of model, and its errors in training and validation.
  [[nodiscard]] KBMutableAttributedString trellenDescription() const;

 protected:
  using _Trainer::_Trainer;

  /// @name For the trainer's own members of these names
  /// @{

  /// The evaluation on `table`, and the descriptions made with the trainer's own text of its `parameters`.
  Metrics evaluationOn(const VxDataTable& table) const { return _model()->regressorEvaluation(table); }
  [[nodiscard]] std::string descriptionWith(const std::string& parameters) const;
  [[nodiscard]] std::string debugDescriptionWith(const std::string& parameters) const {
    return descriptionWith(parameters);
  }
  /// @}
};

/// A trainer of a `Family`, one of the two above, that keeps its `Parameters` and describes itself with them.
template <class Family, class Parameters>
class _TrainerWithParameters : public Family {
 public:
  using ModelParameters = Parameters;  ///< The options of a training.

  /// The options that the model was trained with.
  [[nodiscard]] const ModelParameters& modelParameters() const { return parameters_; }

  /// The kind of model, its parameters, and how well it does on the training data and on any validation data.
  [[nodiscard]] std::string description() const { return this->descriptionWith(parameters_.description()); }
  /// As `description`; a classifier adds its confusion matrices and each class's precision and recall.
  [[nodiscard]] std::string debugDescription() const { return this->debugDescriptionWith(parameters_.description()); }

 protected:
  /// Keeps both.
  _TrainerWithParameters(std::shared_ptr<_Model> model, ModelParameters parameters)
      : Family(std::move(model)), parameters_(std::move(parameters)) {}

 private:
  ModelParameters parameters_;
};

}  // namespace quenfold
