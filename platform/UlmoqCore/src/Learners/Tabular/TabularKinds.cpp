/*
 * Leads a call's arguments through options, problem and fit to a trained model, reading the
 * learner's options before the data.
 */
#include "Learners/Tabular/TabularKinds.hpp"

#include "Learners/Tabular/TabularModel.hpp"

namespace quenfold::ulmoq {

std::unique_ptr<TrainedModel> TabularKind::learn(const Parameters& arguments) const {
  Options options(arguments, "options");
  const Fit fit = configure(options);
  const Problem problem = problemOf(arguments, options, task);
  // Has to follow `problemOf`, which still reads the option "features", and precedes the costly
  // fit.
  options.finish();
  return tabularModel(fit(problem), problem);
}

}  // namespace quenfold::ulmoq
