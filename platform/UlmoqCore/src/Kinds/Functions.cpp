#include "Kinds/Functions.hpp"

#include <initializer_list>

#include "Metrics/PredictionMetrics.hpp"

namespace quenfold::ulmoq {
namespace {

struct Function {
  std::string_view name;
  Variant (*run)(const Parameters& arguments);
};

const std::initializer_list<Function> functions{
    // Training

    // Evaluation
    {"evaluation.compute_classifier_metrics", computeClassifierMetrics},
};

}  // namespace

Variant callFunction(std::string_view name, const Parameters& arguments) {
  for (const Function& function : functions)
    if (function.name == name) return function.run(arguments);
  throw Error("There is no function named '{}'.", name);
}

}  // namespace quenfold::ulmoq
