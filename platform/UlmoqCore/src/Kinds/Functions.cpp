/*
 * Looks up the toolkit's free functions by their exact name in a fixed table and runs the one that
 * matches. Each entry pairs a full dotted name with a plain function pointer that takes the
 * arguments and returns the reply.
 */
#include "Kinds/Functions.hpp"

#include <initializer_list>

#include "Kinds/Model.hpp"
#include "Learners/Tabular/AutomaticChoice.hpp"
#include "Metrics/DetectionReport.hpp"
#include "Metrics/PredictionMetrics.hpp"

namespace quenfold::ulmoq {
namespace {

struct Function {
  std::string_view name;
  Variant (*run)(const Parameters& arguments);
};

// The task is a template parameter so that each instance fits the plain function pointer in
// `Function`. The chosen kind becomes the model's name, by which `Model` later finds its version
// and learner.
template <Task task>
Variant automaticModel(const Parameters& arguments) {
  ChosenModel chosen = chooseModel(arguments, task);
  return std::make_shared<Model>(std::string(chosen.kind), std::move(chosen.model));
}

const std::initializer_list<Function> functions{
    // Training
    {"_supervised_learning.create_automatic_classifier_model", automaticModel<Task::classification>},
    {"_supervised_learning.create_automatic_regression_model", automaticModel<Task::regression>},

    // Evaluation
    {"evaluation.compute_classifier_metrics", computeClassifierMetrics},
    {"evaluation.compute_object_detection_metrics", computeDetectionMetrics},
};

}  // namespace

Variant callFunction(std::string_view name, const Parameters& arguments) {
  for (const Function& function : functions)
    if (function.name == name) return function.run(arguments);
  throw Error("There is no function named '{}'.", name);
}

}  // namespace quenfold::ulmoq
