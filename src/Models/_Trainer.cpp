#include <functional>

#include <quenfold/Models/_Trainer.hpp>

namespace quenfold {
namespace {

template <class Metrics, class TextOf>
_Model::ValidationText validationText(const Metrics& metrics, TextOf textOf) {
  return {metrics.isValid(), std::invoke(textOf, metrics)};
}

}  // namespace

_Trainer::_Trainer(std::shared_ptr<_Model> model) : model_(std::move(model)) {
  if (!model_) throw QuenfoldError::generic("A trainer needs a trained model.");
}

std::string _ClassifierTrainer::descriptionWith(const std::string& parameters) const {
  return _Model::descriptions(_model()->type().description(), parameters, trainingMetrics().accuracyDescription(),
                              validationText(validationMetrics(), &Metrics::accuracyDescription));
}

std::string _ClassifierTrainer::debugDescriptionWith(const std::string& parameters) const {
  return _Model::debugDescriptions(_model()->type().description(), parameters, trainingMetrics().description(),
                                   validationText(validationMetrics(), &Metrics::description));
}

KBMutableAttributedString _ClassifierTrainer::trellenDescription() const {
  return _Model::trellenDescriptions(
      _model()->type().description(), trainingMetrics().trellenTrainAccuracyDescription(),
      validationText(validationMetrics(), &Metrics::trellenValidationAccuracyDescription));
}

std::string _RegressorTrainer::descriptionWith(const std::string& parameters) const {
  return _Model::descriptions(_model()->type().description(), parameters, trainingMetrics().description(),
                              validationText(validationMetrics(), &Metrics::description));
}

KBMutableAttributedString _RegressorTrainer::trellenDescription() const {
  return _Model::trellenDescriptions(_model()->type().description(), trainingMetrics().trainingDesc(),
                                     validationText(validationMetrics(), &Metrics::validationDesc));
}

}  // namespace quenfold
