#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include <Inferra/DetectionMap.hpp>

namespace quenfold::ulmoq {

/// An object that an image is known to show.
struct LabeledBox {
  std::size_t label;
  inferra::Region box;
};

/// The area under a class's precision-recall curve, with precision made to fall steadily.
struct AveragePrecision {
  /// Where a detection must overlap an object by 0.5 to count.
  double atHalf = 0;
  /// The mean for the overlaps 0.5, 0.55 and so on up to 0.95.
  double varied = 0;
};

/// The average precision of one class; absent if no image shows it. `truth` and `found` hold an entry for each image.
///
/// Detections are taken best first. Each claims the object that it overlaps most, and is wrong if that is taken.
[[nodiscard]] std::optional<AveragePrecision> averagePrecision(std::size_t label,
                                                               std::span<const std::vector<LabeledBox>> truth,
                                                               std::span<const std::vector<inferra::Detection>> found);

}  // namespace quenfold::ulmoq
