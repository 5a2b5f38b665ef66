#pragma once

#include <cstddef>
#include <cstdint>

#include <Inferra/Network.hpp>
#include <Kembrik/FunctionRef.hpp>

#include "Learners/Detection/Examples.hpp"

namespace quenfold::ulmoq::detection {

struct TrainingSettings {
  std::int64_t steps = 3000;
  std::int64_t batchSize = 16;
};

/// Trains a network from random weights. `report` gets the loss of each step.
[[nodiscard]] inferra::Network trainNetwork(const Examples& examples, std::size_t classes, TrainingSettings settings,
                                            kembrik::FunctionRef<void(double)> report);

}  // namespace quenfold::ulmoq::detection
