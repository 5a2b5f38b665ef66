/*
 * Looks up the task and algorithm named by the first two arguments in the tables of the task
 * families, and lets the match drive one `Trial` made from the other three. The trial gathers the
 * times, so its report comes last.
 */
#include <stdexcept>

#include "Commands.hpp"
#include "Tasks/Tasks.hpp"

namespace quenfold::bench {

std::string predict(Arguments arguments, const Options& options) {
  const Algorithms families[] = {
      tabularAlgorithms(), recommendAlgorithms(), imageAlgorithms(),    detectionAlgorithms(),
      textAlgorithms(),    soundAlgorithms(),     activityAlgorithms(),
  };
  for (const Algorithms& family : families) {
    for (const Algorithm& algorithm : family) {
      if (algorithm.task != arguments[0] || algorithm.name != arguments[1]) continue;
      Trial trial(arguments[2], arguments[3], arguments[4], options.together);
      algorithm.run(trial);
      return trial.report();
    }
  }
  throw std::invalid_argument("There is no task '" + arguments[0] + "' with an algorithm '" + arguments[1] + "'.");
}

}  // namespace quenfold::bench
