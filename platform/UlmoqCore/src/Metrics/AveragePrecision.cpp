/*
 * Ranks one class's detections from all images together and scores that ranking at ten overlap
 * thresholds. Which object a detection claims doesn't depend on the threshold, so the claims are
 * gathered and sorted once, and each threshold only replays them. Images are matched by position,
 * so `found` needs an entry for each one in `truth`.
 */
#include "Metrics/AveragePrecision.hpp"

#include <algorithm>
#include <functional>

namespace quenfold::ulmoq {
namespace {

/// The overlaps are counted in twentieths, so that each is the double nearest to its decimal.
constexpr int overlapSteps = 20;
constexpr int halfOverlap = overlapSteps / 2;

/// A detection's claim on the object that it overlaps most.
struct Claim {
  // A detection that overlaps nothing keeps overlap 0 and object 0. It still counts as tried, but
  // fails each threshold before its object number matters.
  float confidence;
  double overlap = 0;
  std::size_t object = 0;
};

struct Claims {
  std::vector<Claim> bestFirst;
  std::size_t objects = 0;
};

Claims claimsOn(std::size_t label, std::span<const std::vector<LabeledBox>> truth,
                std::span<const std::vector<inferra::Detection>> found) {
  Claims claims;
  for (std::size_t image = 0; image < truth.size(); ++image) {
    std::vector<inferra::Region> boxes;
    for (const LabeledBox& object : truth[image])
      if (object.label == label) boxes.push_back(object.box);
    for (const inferra::Detection& detection : found[image]) {
      if (detection.label != label) continue;
      Claim claim{detection.confidence};
      // Objects are numbered across images, so one flag for each is enough later. If the first
      // image has 3 boxes of the class, the second box of the next image is object 3 + 1 = 4.
      for (std::size_t index = 0; index < boxes.size(); ++index)
        if (const double shared = inferra::overlap(detection.box, boxes[index]); shared > claim.overlap)
          claim = {detection.confidence, shared, claims.objects + index};
      claims.bestFirst.push_back(claim);
    }
    claims.objects += boxes.size();
  }
  // Equal confidences stay in image order, which keeps the result repeatable.
  std::ranges::stable_sort(claims.bestFirst, std::greater(), &Claim::confidence);
  return claims;
}

double areaUnderCurve(const Claims& claims, int leastOverlapSteps) {
  const double leastOverlap = static_cast<double>(leastOverlapSteps) / overlapSteps;
  std::vector<bool> isTaken(claims.objects);
  std::vector<double> precisionAtHits;
  double tried = 0;
  for (const Claim& claim : claims.bestFirst) {
    ++tried;
    if (!(claim.overlap >= leastOverlap) || isTaken[claim.object]) continue;
    isTaken[claim.object] = true;
    precisionAtHits.push_back(static_cast<double>(precisionAtHits.size() + 1) / tried);
  }
  double bestLater = 0;
  double area = 0;
  // Going backwards gives each hit the best precision at its own rank or later. With 4 objects and
  // hits at ranks 1, 4 and 5, the precisions 1, 0.5 and 0.6 count as 1, 0.6 and 0.6, so the area
  // is 2.2 / 4 = 0.55. Objects that are not found add nothing but still count in the divisor.
  for (auto precision = precisionAtHits.rbegin(); precision != precisionAtHits.rend(); ++precision) {
    bestLater = std::max(bestLater, *precision);
    area += bestLater;
  }
  return area / static_cast<double>(claims.objects);
}

}  // namespace

std::optional<AveragePrecision> averagePrecision(std::size_t label, std::span<const std::vector<LabeledBox>> truth,
                                                 std::span<const std::vector<inferra::Detection>> found) {
  const Claims claims = claimsOn(label, truth, found);
  if (claims.objects == 0) return std::nullopt;
  double sum = 0;
  for (int steps = halfOverlap; steps < overlapSteps; ++steps) sum += areaUnderCurve(claims, steps);
  return AveragePrecision{.atHalf = areaUnderCurve(claims, halfOverlap), .varied = sum / (overlapSteps - halfOverlap)};
}

}  // namespace quenfold::ulmoq
