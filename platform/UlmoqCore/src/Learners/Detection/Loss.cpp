#include "Learners/Detection/Loss.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quenfold::ulmoq::detection {
namespace {

using inferra::DetectionMap;
using inferra::Region;

/// A Gaussian's standard deviation, as a share of its box's side.
constexpr double spread = 0.09;
/// Where a Gaussian is cut off.
constexpr float leastHeat = 0.01f;
constexpr float boxLossWeight = 5;

/// From a cell's centre to the left, top, right and bottom of a box.
using Reaches = std::array<float, DetectionMap::boxChannels>;

/// What one cell's box should be: that of the object whose Gaussian is highest there.
struct BoxTarget {
  std::size_t object = 0;
  float heat = 0;
};

struct Targets {
  std::vector<float> heat;       // by cell and class
  std::vector<bool> isCentre;    // likewise
  std::vector<BoxTarget> boxes;  // by cell
};

/// A Gaussian along one axis, scaled to 1 in the cell that holds its centre.
struct Profile {
  Profile(double start, double length, std::size_t cells) : heat(cells) {
    const double centre = start + length / 2;
    peak = std::min(cells - 1, static_cast<std::size_t>(centre / DetectionMap::cellSize));
    const auto exponent = [&](std::size_t cell) {
      const double deviations = (DetectionMap::centreOf(cell) - centre) / (spread * length);
      return -deviations * deviations / 2;
    };
    for (std::size_t cell = 0; cell < cells; ++cell)
      heat[cell] = static_cast<float>(std::exp(exponent(cell) - exponent(peak)));
  }

  std::vector<float> heat;
  std::size_t peak;
};

Targets targetsFor(const DetectionMap& map, std::span<const LabeledBox> objects) {
  const std::size_t cells = map.rows * map.columns;
  Targets targets{std::vector<float>(cells * map.classes), std::vector<bool>(cells * map.classes),
                  std::vector<BoxTarget>(cells)};
  for (std::size_t object = 0; object < objects.size(); ++object) {
    const auto& [label, box] = objects[object];
    const Profile across(box.x, box.width, map.columns);
    const Profile down(box.y, box.height, map.rows);
    targets.isCentre[(down.peak * map.columns + across.peak) * map.classes + label] = true;
    for (std::size_t cell = 0; cell < cells; ++cell) {
      const float heat = down.heat[cell / map.columns] * across.heat[cell % map.columns];
      if (heat < leastHeat) continue;
      float& highest = targets.heat[cell * map.classes + label];
      highest = std::max(highest, heat);
      if (heat > targets.boxes[cell].heat) targets.boxes[cell] = {object, heat};
    }
  }
  return targets;
}

/// The focal loss of one score. Its derivative goes to `slope`.
float focalLoss(float score, bool isCentre, float heat, float& slope) {
  // A centre is the mirror image of any other cell, which is forgiven as far as it is near one.
  const float wrongScore = isCentre ? -score : score;
  const float coldness = (1 - heat) * (1 - heat);
  const float weight = isCentre ? 1 : coldness * coldness;
  const float wrong = DetectionMap::confidenceFor(wrongScore);
  const float surprise = std::max(wrongScore, 0.0f) - std::log(std::max(wrong, 1 - wrong));  // -log(1 - wrong)
  slope = (isCentre ? -weight : weight) * wrong * wrong * (wrong + 2 * (1 - wrong) * surprise);
  return weight * wrong * wrong * surprise;
}

/// One minus the generalised intersection over union. Its derivatives by `guess` go to `slopes`.
float overlapLoss(const Reaches& guess, const Reaches& truth, Reaches& slopes) {
  std::array<float, 2> own{}, wanted{}, shared{}, hull{};  // each a width and a height
  for (std::size_t side = 0; side < guess.size(); ++side) {
    own[side % 2] += guess[side];
    wanted[side % 2] += truth[side];
    shared[side % 2] += std::min(guess[side], truth[side]);
    hull[side % 2] += std::max(guess[side], truth[side]);
  }
  const bool meet = shared[0] > 0 && shared[1] > 0;
  const float sharedArea = meet ? shared[0] * shared[1] : 0;
  const float unionArea = own[0] * own[1] + wanted[0] * wanted[1] - sharedArea;
  const float hullArea = hull[0] * hull[1];

  const float byUnion = sharedArea / (unionArea * unionArea) - 1 / hullArea;
  const float byShared = meet ? -1 / unionArea - byUnion : 0;
  const float byHull = unionArea / (hullArea * hullArea);
  for (std::size_t side = 0; side < guess.size(); ++side) {
    const std::size_t other = 1 - side % 2;
    slopes[side] = byUnion * own[other] + (guess[side] < truth[side] ? byShared * shared[other] : byHull * hull[other]);
  }
  return 2 - sharedArea / unionArea - unionArea / hullArea;
}

Reaches reachesOf(const Region& box, std::size_t column, std::size_t row) {
  const double left = DetectionMap::centreOf(column) - box.x;
  const double top = DetectionMap::centreOf(row) - box.y;
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(box.width - left),
          static_cast<float>(box.height - top)};
}

double scoreLoss(const DetectionMap& map, const Targets& targets, std::span<float> gradient) {
  double loss = 0;
  for (std::size_t cell = 0; cell < targets.boxes.size(); ++cell)
    for (std::size_t label = 0; label < map.classes; ++label) {
      const std::size_t target = cell * map.classes + label;
      const std::size_t number = cell * map.channels() + DetectionMap::boxChannels + label;
      loss += focalLoss(map.numbers[number], targets.isCentre[target], targets.heat[target], gradient[number]);
    }
  return loss;
}

/// Every object counts the same, however many cells it covers.
double boxLoss(const DetectionMap& map, const Targets& targets, std::span<const LabeledBox> objects,
               std::span<float> gradient) {
  std::vector<float> totalHeat(objects.size());
  for (const auto [object, heat] : targets.boxes)
    if (heat > 0) totalHeat[object] += heat;

  double loss = 0;
  for (std::size_t cell = 0; cell < targets.boxes.size(); ++cell) {
    const auto [object, heat] = targets.boxes[cell];
    if (heat == 0) continue;
    const std::size_t first = cell * map.channels();
    Reaches guess, slopes;
    std::ranges::transform(map.numbers.subspan(first, guess.size()), guess.begin(), DetectionMap::reachFor);
    const float share = boxLossWeight * heat / totalHeat[object];
    loss += share * overlapLoss(guess, reachesOf(objects[object].box, cell % map.columns, cell / map.columns), slopes);
    for (std::size_t side = 0; side < guess.size(); ++side) gradient[first + side] = share * slopes[side] * guess[side];
  }
  return loss;
}

}  // namespace

double lossOf(const DetectionMap& map, std::span<const LabeledBox> objects, std::span<float> gradient) {
  const Targets targets = targetsFor(map, objects);
  std::ranges::fill(gradient, 0.0f);
  return scoreLoss(map, targets, gradient) + boxLoss(map, targets, objects, gradient);
}

}  // namespace quenfold::ulmoq::detection
