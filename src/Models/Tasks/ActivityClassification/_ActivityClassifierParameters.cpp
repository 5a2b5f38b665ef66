/*
 * Renders the activity classifier's three optional parameters as text, one line each, where a set
 * number reads like "Optional(100)" and an unset one reads "nil".
 */
#include <quenfold/Models/Tasks/ActivityClassification/_ActivityClassifierParameters.hpp>

namespace quenfold {
namespace {

std::string optionalText(const std::optional<std::int64_t>& number) {
  return number ? "Optional(" + std::to_string(*number) + ")" : "nil";
}

}  // namespace

std::string _ActivityClassifierParameters::description() const {
  return "Batch Size: " + optionalText(batchSize) + "\nMax Iterations: " + optionalText(maximumIterations) +
         "\nPrediction Window: " + optionalText(predictionWindowSize) + "\n";
}

}  // namespace quenfold
