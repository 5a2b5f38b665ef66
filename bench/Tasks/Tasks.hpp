#pragma once

#include <string_view>
#include <vector>

#include "Trial.hpp"

namespace quenfold::bench {

/// One way to do a task. It uses default parameters, and holds out no validation data where it has the choice.
struct Algorithm {
  std::string_view task;
  std::string_view name;
  void (*run)(Trial& trial);
};

using Algorithms = std::vector<Algorithm>;

/// The tasks "classify" and "regress", on tables with a column "target".
Algorithms tabularAlgorithms();

/// The task "recommend", on a table of users, items and ratings.
Algorithms recommendAlgorithms();

/// The task "image", on a folder of label folders.
Algorithms imageAlgorithms();

/// The task "detect", on a folder of images with "annotations.json".
Algorithms detectionAlgorithms();
/// The tasks "text", on tables of "text" and "label", and "tag", on records of "tokens" and "labels".
Algorithms textAlgorithms();
/// The task "sound", on a folder of label folders.
Algorithms soundAlgorithms();

/// The task "activity", on a folder of label folders of recordings.
Algorithms activityAlgorithms();

}  // namespace quenfold::bench
