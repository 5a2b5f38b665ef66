#include "Learners/Trees/Thresholds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace quenfold::ulmoq {
namespace {

/// Beyond this many rows the gaps are too narrow to be worth a pass.
constexpr std::size_t mostRows = 100'000;
constexpr float nothing = -std::numeric_limits<float>::infinity();

/// The thresholds on one feature, each with the largest value between it and the one before.
class Gaps {
 public:
  void add(float threshold) { thresholds_.push_back(threshold); }

  void sort() {
    std::ranges::sort(thresholds_);
    thresholds_.erase(std::ranges::unique(thresholds_).begin(), thresholds_.end());
    floors_.assign(thresholds_.size(), nothing);
  }

  void observe(float value) {
    const std::size_t next = countUpTo(value);  // all of them, for a missing value
    if (next < floors_.size()) floors_[next] = std::max(floors_[next], value);
  }

  [[nodiscard]] float centered(float threshold) const {
    const float floor = floors_[countUpTo(threshold) - 1];
    if (floor == nothing) return threshold;
    const float middle = std::midpoint(floor, threshold);
    return middle > floor ? middle : threshold;
  }

 private:
  [[nodiscard]] std::size_t countUpTo(float value) const {
    return static_cast<std::size_t>(std::ranges::upper_bound(thresholds_, value) - thresholds_.begin());
  }

  std::vector<float> thresholds_;
  std::vector<float> floors_;
};

template <class Visit>
void forEachThreshold(std::span<inferra::Tree> trees, const Visit& visit) {
  for (inferra::Tree& tree : trees)
    for (inferra::Tree::Node& node : tree.nodes)
      if (!std::isnan(node.threshold)) visit(node);
}

}  // namespace

void centerThresholds(std::span<inferra::Tree> trees, const TreeExamples& examples) {
  if (examples.rowCount() > mostRows) return;
  std::vector<Gaps> features(examples.width());
  forEachThreshold(trees, [&](const auto& node) { features[node.feature].add(node.threshold); });
  for (Gaps& gaps : features) gaps.sort();
  examples.forEachValue([&](std::size_t feature, float value) { features[feature].observe(value); });
  forEachThreshold(trees, [&](auto& node) { node.threshold = features[node.feature].centered(node.threshold); });
}

}  // namespace quenfold::ulmoq
