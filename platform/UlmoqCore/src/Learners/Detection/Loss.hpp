#pragma once

#include <span>

#include <Inferra/DetectionMap.hpp>

#include "Metrics/AveragePrecision.hpp"

namespace quenfold::ulmoq::detection {

/// How far `map` is from describing `objects`, whose boxes are in pixels of the canvas, have an area and lie on it.
///
/// The scores pay a focal loss against a Gaussian around each object's centre. The boxes pay a generalised
/// intersection-over-union loss, weighted by the same Gaussian. Returns the sum, and writes its
/// derivative by each of the map's numbers to `gradient`.
double lossOf(const inferra::DetectionMap& map, std::span<const LabeledBox> objects, std::span<float> gradient);

}  // namespace quenfold::ulmoq::detection
