#pragma once

#include <Inferra/Labels.hpp>
#include <Inferra/VxFeatureValue.hpp>

#include "Values/Value.hpp"

/// Between the core's values and the runtime's.
namespace quenfold::ulmoq {

/// A cell as a model's input. A list becomes one of `wanted`; throws `Error` if its elements do not allow that.
/// A missing element among numbers becomes NaN.
[[nodiscard]] VxFeatureValue featureValueOf(const Value& cell, VxFeatureType wanted);

/// A model's output as a cell.
[[nodiscard]] Value cellOf(const VxFeatureValue& value);

/// The labels as cells.
[[nodiscard]] List cellsOf(const inferra::Labels& labels);

}  // namespace quenfold::ulmoq
