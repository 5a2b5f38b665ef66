#pragma once

#include <cstddef>
#include <span>
#include <string>

/// The commands of the benchmark driver. Each gets as many arguments as it has parameters in main.cpp, returns its
/// figures as one JSON object, and throws if it fails.
namespace quenfold::bench {

using Arguments = std::span<const std::string>;

/// What the options before a command ask for.
struct Options {
  /// How many threads of the driver's own process spin from before the command's work until its end.
  std::size_t spinners = 0;
  /// How many models "predict" trains at once, each on a thread of its own.
  std::size_t together = 1;
};

/// Trains on TRAIN, predicts for each row of INPUTS, and writes the predictions as JSON, with the model beside them.
/// It reports the seconds spent on reading, training and predicting. With `options.together` above one, it trains that
/// many models at once and the training time lasts until the last is trained; the first is the one that predicts.
std::string predict(Arguments arguments, const Options& options);

/// Times reading, filtering, grouping, joining, sorting, thinning out and writing the file sales.csv of a folder, with
/// products.csv as the other side of the join. Each step reports its seconds, and a check of its result.
std::string tables(Arguments arguments, const Options& options);

}  // namespace quenfold::bench
