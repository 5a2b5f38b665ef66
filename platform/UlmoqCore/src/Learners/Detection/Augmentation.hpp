#pragma once

#include <span>
#include <vector>

#include <Inferra/DetectionMap.hpp>
#include <Kembrik/Random.hpp>

#include "Metrics/AveragePrecision.hpp"

namespace quenfold::ulmoq::detection {

/// A picture, scaled to fit the canvas, and its objects in its own pixels.
struct Example {
  inferra::Raster picture;
  std::vector<LabeledBox> objects;
};

/// Draws the example on the canvas, mirrored, scaled, shifted and recoloured at random, as the network's `input`.
/// Returns the objects of which enough remains in sight, cut to the canvas and in its pixels.
[[nodiscard]] std::vector<LabeledBox> drawAugmented(const Example& example, inferra::Canvas canvas,
                                                    kembrik::Random& random, std::span<float> input);

}  // namespace quenfold::ulmoq::detection
