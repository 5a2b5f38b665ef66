/*
 * Stores tree ensembles in an archive and rebuilds them, refusing what prediction could not
 * handle. Each tree is a flat list of nodes with the root first, and the right child directly
 * follows the left. A node whose left link is its own position is a leaf. Because the links are
 * checked here, the code that measures and descends trees follows them without bounds tests.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include <Inferra/TreeEnsemble.hpp>

namespace quenfold::inferra {
namespace {

// Comes first in each node's record and tells the reader which fields follow.
enum class NodeKind : std::uint8_t { leaf, threshold, categories };

// A leaf, with its kind and score, is the smallest record at 9 bytes. A tree holds at least one
// node, so this is a lower bound for a whole tree too.
constexpr std::size_t leastNodeBytes = sizeof(NodeKind) + sizeof(double);

void writeCategories(kembrik::ArchiveWriter& writer, const Tree::CategorySet& set) {
  std::vector<std::uint16_t> members;
  // Stores the members in ascending order instead of the whole bit set.
  for (std::uint16_t category = 0; category < set.size(); ++category)
    if (set[category]) members.push_back(category);
  writer.writeArray(members);
}

Tree::CategorySet readCategories(kembrik::ArchiveReader& reader) {
  Tree::CategorySet set;
  for (const std::uint16_t category : reader.readArray<std::uint16_t>()) {
    reader.require(category < set.size(), "a tree tests a category that cannot exist");
    set.set(category);
  }
  return set;
}

void writeNode(kembrik::ArchiveWriter& writer, const Tree& tree, std::size_t position) {
  const Tree::Node& node = tree.nodes[position];
  // The self-link alone marks a leaf, so this test must come before the fields that only inner
  // nodes have.
  if (node.left == position) {
    writer.writeCase(NodeKind::leaf);
    writer.write<double>(tree.scores[position]);
    return;
  }
  writer.writeCase(node.categorySet == 0 ? NodeKind::threshold : NodeKind::categories);
  writer.write<std::uint32_t>(node.feature);
  writer.write<std::uint32_t>(node.left);
  writer.writeFlag(node.missingGoesRight);
  // categorySet counts from 1, and 0 means the node has a threshold; hence the minus one below.
  if (node.categorySet == 0)
    writer.write<float>(node.threshold);
  else
    writeCategories(writer, tree.categorySets[node.categorySet - 1]);
}

void readNode(kembrik::ArchiveReader& reader, Tree& tree, std::uint32_t position, std::size_t featureCount) {
  // The reference stays valid because readTree has sized the nodes already, and only categorySets
  // grows here.
  Tree::Node& node = tree.nodes[position];
  const NodeKind kind = reader.readCase(NodeKind::categories);
  if (kind == NodeKind::leaf) {
    // Only the link and the score are set for a leaf. A descent adds the outcome of the node's
    // test to left, so the remaining defaults must make that test false, or a row would leave the
    // leaf.
    node.left = position;
    tree.scores[position] = reader.read<double>();
    reader.require(std::isfinite(tree.scores[position]), "a leaf's score is not a finite number");
    return;
  }
  node.feature = reader.read<std::uint32_t>();
  reader.require(node.feature < featureCount, "a tree tests a feature that does not exist");
  node.left = reader.read<std::uint32_t>();
  // Links that lead strictly forward rule out cycles, so every descent ends, and depthOf can work
  // from the back. Stopping one short of the last node leaves room for the right child at left +
  // 1: in a tree of 3 nodes, the root's left can only be 1.
  reader.require(node.left > position && node.left < tree.nodes.size() - 1, "a tree's link leads back or outside");
  node.missingGoesRight = reader.readFlag();
  if (kind == NodeKind::threshold) {
    node.threshold = reader.read<float>();
    // No value compares as at least NaN, so every present value would go left.
    reader.require(!std::isnan(node.threshold), "a tree's threshold is not a number");
  } else {
    tree.categorySets.push_back(readCategories(reader));
    // Taken after the push, so the first set gets number 1 and 0 stays free for thresholds.
    node.categorySet = static_cast<std::uint32_t>(tree.categorySets.size());
  }
}

Tree readTree(kembrik::ArchiveReader& reader, std::size_t featureCount, std::size_t outputCount) {
  Tree tree{.output = reader.read<std::uint32_t>()};
  reader.require(tree.output < outputCount, "a tree adds to an output that does not exist");
  const std::size_t size = reader.readCount(leastNodeBytes);
  // A tree needs a root, and the link check in readNode subtracts 1 from the size, which would
  // wrap around at zero.
  reader.require(size > 0 && std::in_range<std::int32_t>(size), "a tree has an impossible number of nodes");
  tree.nodes.resize(size);
  tree.scores.resize(size);
  for (std::uint32_t position = 0; position < size; ++position) readNode(reader, tree, position, featureCount);
  return tree;
}

}  // namespace

TreeEnsemble TreeEnsemble::read(kembrik::ArchiveReader& reader) {
  const std::size_t featureCount = reader.read<std::uint32_t>();
  auto baseScores = reader.readArray<double>();
  reader.require(featureCount > 0 && !baseScores.empty(), "its trees have no features or no outputs");
  reader.require(std::ranges::all_of(baseScores, [](double score) { return std::isfinite(score); }),
                 "a base score is not a finite number");
  const Link link = reader.readCase(Link::frequencies);
  std::vector<Tree> trees;
  for (std::size_t left = reader.readCount(leastNodeBytes); left > 0; --left)
    trees.push_back(readTree(reader, featureCount, baseScores.size()));
  return {featureCount, std::move(baseScores), link, std::move(trees)};
}

void TreeEnsemble::write(kembrik::ArchiveWriter& writer) const {
  writer.write<std::uint32_t>(static_cast<std::uint32_t>(featureCount_));
  writer.writeArray(baseScores_);
  writer.writeCase(link_);
  writer.writeCount(trees_.size());
  for (const Tree& tree : trees_) {
    writer.write<std::uint32_t>(tree.output);
    writer.writeCount(tree.nodes.size());
    for (std::size_t position = 0; position < tree.nodes.size(); ++position) writeNode(writer, tree, position);
  }
}

}  // namespace quenfold::inferra
