/*
 * Benchmarks the classifiers and regressors for tables, which learn the column `target`. `run`
 * prepares the parameters of one trainer type and passes them to `runWith`, which reads both
 * tables, trains and predicts. The automatic trainers use `runWith` directly.
 */
#include <quenfold/Models/General/VxClassifier.hpp>
#include <quenfold/Models/General/VxRegressor.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

// The pack may be empty, and the trainer then keeps its defaults for what follows `std::nullopt`.
template <class Trainer, class... Parameters>
void runWith(Trial& trial, const Parameters&... parameters) {
  const VxDataTable training = trial.readTraining();
  const VxDataTable inputs = trial.readInputs();
  trial.run([&] { return Trainer(training, "target", std::nullopt, parameters...); },
            [&](const Trainer& trainer) { return trainer.predictions(inputs); });
}

/// With the default number of iterations, unless one is given.
template <class Trainer, std::int64_t iterations = 0>
void run(Trial& trial) {
  typename Trainer::ModelParameters parameters;
  // With zero this statement is discarded at compile time, so a trainer whose parameters have no
  // `maxIterations` still compiles.
  if constexpr (iterations > 0) parameters.maxIterations = iterations;
  // The parameter types differ in the member that sets the validation data, so the compiler picks
  // the branch that fits; an empty table stands for none.
  if constexpr (requires { parameters.validation; })
    parameters.validation = Trainer::ModelParameters::ValidationData::none();
  else
    parameters.validationData = VxDataTable();
  runWith<Trainer>(trial, parameters);
}

}  // namespace

Algorithms tabularAlgorithms() {
  return {
      {"classify", "boosted", run<VxBoostedTreeClassifier>},
      {"classify", "boosted_100", run<VxBoostedTreeClassifier, 100>},
      {"classify", "forest", run<VxRandomForestClassifier>},
      {"classify", "tree", run<VxDecisionTreeClassifier>},
      {"classify", "logistic", run<VxLogisticRegressionClassifier>},
      {"classify", "svm", run<VxSupportVectorClassifier>},
      {"classify", "automatic", runWith<VxClassifier>},
      {"regress", "boosted", run<VxBoostedTreeRegressor>},
      {"regress", "boosted_100", run<VxBoostedTreeRegressor, 100>},
      {"regress", "forest", run<VxRandomForestRegressor>},
      {"regress", "tree", run<VxDecisionTreeRegressor>},
      {"regress", "linear", run<VxLinearRegressor>},
      {"regress", "automatic", runWith<VxRegressor>},
  };
}

}  // namespace quenfold::bench
