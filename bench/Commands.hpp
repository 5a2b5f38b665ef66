#pragma once

#include <span>
#include <string>

/// The commands of the benchmark driver. Each gets as many arguments as it has parameters in main.cpp, returns its
/// figures as one JSON object, and throws if it fails.
namespace quenfold::bench {

using Arguments = std::span<const std::string>;

/// Trains on TRAIN, predicts for each row of INPUTS, and writes the predictions as JSON, with the model beside them.
/// It reports the seconds spent on reading, training and predicting.
std::string predict(Arguments arguments);

/// Times reading, filtering, grouping, joining, sorting, thinning out and writing the file sales.csv of a folder, with
/// products.csv as the other side of the join. Each step reports its seconds, and a check of its result.
std::string tables(Arguments arguments);

}  // namespace quenfold::bench
