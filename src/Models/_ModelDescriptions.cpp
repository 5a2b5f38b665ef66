/*
 * Joins a model's type, parameters and finished metric texts into three layouts: a plain one, one
 * with a ruled line for debugging, and an attributed string without parameters. The texts are
 * taken as they come, with no line break added after them. Validation metrics appear only if they
 * are marked valid.
 */
#include <quenfold/Models/_Model.hpp>

#include "Models/_ClassifierMetrics.hpp"

namespace quenfold {
namespace {

constexpr const char* trainingHeading = "\nPerformance on Training Data\n";

// The heading is dropped together with the text, so no empty section is left behind.
std::string validationSection(const std::string& heading, const _Model::ValidationText& metrics) {
  return metrics.isValid ? heading + metrics.description : "";
}

}  // namespace

std::string _Model::descriptions(const std::string& type, const std::string& parameters,
                                 const std::string& trainingMetrics, const ValidationText& validationMetrics) {
  return type + "\n\nParameters\n" + parameters + trainingHeading + trainingMetrics +
         validationSection("\nPerformance on Validation Data\n", validationMetrics);
}

std::string _Model::debugDescriptions(const std::string& type, const std::string& parameters,
                                      const std::string& trainingMetrics, const ValidationText& validationMetrics) {
  // This validation heading has no line break in front, so it follows the training text directly,
  // without the blank line of descriptions().
  return type + "\n" + ruleLine + parameters + trainingHeading + trainingMetrics +
         validationSection("Performance on Validation Data\n", validationMetrics);
}

KBMutableAttributedString _Model::trellenDescriptions(const std::string& type, const std::string& trainingMetrics,
                                                      const ValidationText& validationMetrics) {
  return KBMutableAttributedString(type + "\n" + trainingMetrics + validationSection("", validationMetrics));
}

}  // namespace quenfold
