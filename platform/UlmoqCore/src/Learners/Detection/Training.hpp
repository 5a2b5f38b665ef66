#pragma once

#include <cstddef>
#include <cstdint>

#include <Inferra/Network.hpp>
#include <Kembrik/FunctionRef.hpp>

#include "Learners/Detection/Examples.hpp"

namespace quenfold::ulmoq::detection {

struct TrainingSettings {
  std::int64_t steps = 3000;
  std::size_t batchSize = 16;
};

/// Trains a network from random weights. After each step, counted from 1, `report` gets its number and its loss.
[[nodiscard]] inferra::Network trainNetwork(const Examples& examples, std::size_t classes, TrainingSettings settings,
                                            kembrik::FunctionRef<void(std::int64_t, double)> report);

}  // namespace quenfold::ulmoq::detection
