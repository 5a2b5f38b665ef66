#pragma once

#include <span>

#include "Learners/Trees/TreeGrower.hpp"

namespace quenfold::ulmoq {

/// Moves each threshold down to the middle of the gap between the training values on its two sides. No training example
/// changes its leaf, but a new value in a gap now goes with its nearer neighbour; as grown, the lower one gets them
/// all.
void centerThresholds(std::span<inferra::Tree> trees, const TreeExamples& examples);

}  // namespace quenfold::ulmoq
