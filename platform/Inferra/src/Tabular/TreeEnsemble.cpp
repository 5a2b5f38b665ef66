/*
 * Predicts by adding, for each row, the base scores and the score of the leaf it reaches in every
 * tree, then applying the link. Rows are split into blocks handled in parallel, and within a block
 * they go down each tree in small groups. Groups take a fixed number of steps where the data and
 * the tree allow it, and otherwise go on until no row moves. Both ways rely on a leaf's left link
 * pointing at itself.
 */
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include <Inferra/LinearModel.hpp>
#include <Inferra/TreeEnsemble.hpp>
#include <Kembrik/Parallel.hpp>

namespace quenfold::inferra {
namespace {

/// This many rows stay in the cache while every tree passes over them.
constexpr std::size_t rowsInBlock = 128;
/// This many rows descend a tree in step, so that none waits for its own loads.
constexpr std::size_t lanes = 8;
/// Deeper trees are seldom full, so it pays to notice when every lane has reached a leaf.
constexpr std::size_t deepestFullTree = 10;
/// No leaf's few examples prove a class impossible.
constexpr double leastShare = 1e-6;

std::size_t depthOf(const Tree& tree) {
  std::vector<std::size_t> heights(tree.nodes.size());
  // Children come after their parents, so going backwards finds both heights ready. A leaf keeps
  // 0; a root with two leaves gets 1.
  for (std::size_t position = heights.size(); position-- > 0;) {
    const std::size_t left = tree.nodes[position].left;
    if (left != position) heights[position] = 1 + std::max(heights[left], heights[left + 1]);
  }
  return heights.front();
}

bool goesRight(const Tree& tree, const Tree::Node& node, float value) {
  if (std::isnan(value)) return node.missingGoesRight;
  // A value equal to the threshold goes right.
  if (node.categorySet == 0) return value >= node.threshold;
  // The range is tested before the cast, since converting a float that does not fit is undefined.
  // The cast drops fractions, so 3.7 counts as category 3; values outside the range go left.
  return value >= 0 && value < Tree::mostCategories &&
         tree.categorySets[node.categorySet - 1][static_cast<std::size_t>(value)];
}

using Leaves = std::array<std::uint32_t, lanes>;

/// Where `count` rows, at most `lanes`, end in any tree.
Leaves descend(const Tree& tree, const float* rows, std::size_t width, std::size_t count) {
  Leaves positions{};
  // Each pass clears the flag, and any lane not yet at a leaf sets it again. The last pass thus
  // moves nothing.
  for (bool moved = true; std::exchange(moved, false);) {
    for (std::size_t lane = 0; lane < count; ++lane) {
      const Tree::Node& node = tree.nodes[positions[lane]];
      moved |= node.left != positions[lane];
      positions[lane] = node.left + goesRight(tree, node, rows[lane * width + node.feature]);
    }
  }
  return positions;
}

/// Where `lanes` rows with no missing feature end in a tree with no categories. There is no branch to mispredict.
Leaves descendPlainly(const Tree& tree, std::size_t depth, const float* rows, std::size_t width) {
  Leaves positions{};
  const Tree::Node* nodes = tree.nodes.data();
  // Lanes that arrive early spend the remaining levels at their leaf, which holds only while the
  // leaf's comparison is false. A depth that is too small would stop lanes at inner nodes.
  for (std::size_t level = 0; level < depth; ++level) {
#pragma GCC unroll 8
    for (std::size_t lane = 0; lane < lanes; ++lane) {
      const Tree::Node& node = nodes[positions[lane]];
      positions[lane] = node.left + (rows[lane * width + node.feature] >= node.threshold);
    }
  }
  return positions;
}

bool anyMissing(std::span<const float> values) {
  int missing = 0;
  // Goes through all values without an early exit, which keeps the loop free of branches.
  for (const float value : values) missing |= std::isnan(value);
  return missing != 0;
}

void normalizeShares(std::span<double> shares) {
  // With two classes the second share decides alone: 1.2 makes the first -0.2, and the clamp turns
  // them into 1 and 0.000001. Dividing by the total then makes the shares add up to 1 again.
  if (shares.size() == 2) shares[0] = 1 - shares[1];
  double total = 0;
  for (double& share : shares) total += share = std::clamp(share, leastShare, 1.0);
  for (double& share : shares) share /= total;
}

}  // namespace

TreeEnsemble::TreeEnsemble(std::size_t featureCount, std::vector<double> baseScores, Link link, std::vector<Tree> trees)
    : featureCount_(featureCount), baseScores_(std::move(baseScores)), link_(link), trees_(std::move(trees)) {
  // Kept in step with trees_, so that an index finds a tree and its depth.
  for (const Tree& tree : trees_) depths_.push_back(depthOf(tree));
}

std::vector<double> TreeEnsemble::predict(std::span<const float> rows) const {
  assert(rows.size() % featureCount_ == 0);
  const std::size_t count = rows.size() / featureCount_;
  std::vector<double> results(count * outputCount());
  kembrik::parallelBlocks(count, rowsInBlock, [&](std::size_t begin, std::size_t end) {
    // begin and end count rows. Blocks write to separate parts of results, so they need no lock.
    predictBlock(rows.subspan(begin * featureCount_, (end - begin) * featureCount_),
                 std::span(results).subspan(begin * outputCount(), (end - begin) * outputCount()));
  });
  return results;
}

void TreeEnsemble::predictBlock(std::span<const float> rows, std::span<double> results) const {
  const std::size_t outputs = outputCount();
  const std::size_t count = results.size() / outputs;
  const bool complete = !anyMissing(rows);
  for (std::size_t row = 0; row < count; ++row) std::ranges::copy(baseScores_, &results[row * outputs]);

  for (std::size_t index = 0; index < trees_.size(); ++index) {
    const Tree& tree = trees_[index];
    // All three conditions matter: descendPlainly tests neither NaN nor categories, and always
    // walks the full depth. A single missing value sends the whole block the slower way.
    const bool plain = complete && tree.categorySets.empty() && depths_[index] <= deepestFullTree;
    for (std::size_t first = 0; first < count; first += lanes) {
      // The last group may be short: 44 rows make five groups of 8 and one of 4, which descend
      // handles.
      const std::size_t used = std::min(lanes, count - first);
      const float* features = &rows[first * featureCount_];
      const Leaves leaves = plain && used == lanes ? descendPlainly(tree, depths_[index], features, featureCount_)
                                                   : descend(tree, features, featureCount_, used);
      for (std::size_t lane = 0; lane < used; ++lane)
        results[(first + lane) * outputs + tree.output] += tree.scores[leaves[lane]];
    }
  }

  // Sums without a link are the answer themselves; the other links work row by row, since the
  // outputs of one row share a total.
  if (link_ == Link::identity) return;
  const auto toProbabilities = link_ == Link::softmax ? softmax : normalizeShares;
  for (std::size_t row = 0; row < count; ++row) toProbabilities(results.subspan(row * outputs, outputs));
}

}  // namespace quenfold::inferra
