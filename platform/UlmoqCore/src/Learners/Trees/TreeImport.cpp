/*
 * Turns the JSON text of a saved XGBoost model into trees whose nodes are numbered anew.
 * `importTrees` parses the text and pairs each tree with its output, and `importTree` walks that
 * tree from the root. XGBoost keeps a tree as parallel arrays indexed by its own node number, so
 * each array is read whole before the walk begins.
 */
#include "Learners/Trees/TreeImport.hpp"

#include <map>
#include <string>

#include <simdjson.h>

#include <Kembrik/Unicode.hpp>

namespace quenfold::ulmoq {
namespace {

using inferra::Tree;
using Json = simdjson::dom::element;

template <class Number = std::int64_t>
std::vector<Number> numbersOf(Json object, std::string_view key) {
  std::vector<Number> numbers;
  for (const Json element : simdjson::dom::array(object[key])) numbers.push_back(Number(element));
  return numbers;
}

/// The categories that go right, by XGBoost's number of the node.
std::map<std::size_t, Tree::CategorySet> categorySetsOf(Json source) {
  const auto categories = numbersOf<std::uint64_t>(source, "categories");
  const auto nodes = numbersOf<std::uint64_t>(source, "categories_nodes");
  const auto starts = numbersOf<std::uint64_t>(source, "categories_segments");
  const auto sizes = numbersOf<std::uint64_t>(source, "categories_sizes");
  std::map<std::size_t, Tree::CategorySet> sets;
  // The four arrays describe slices: with nodes 0 and 4, starts 0 and 2, sizes 2 and 1, and
  // categories 1, 3, 5, node 0 gets {1, 3} and node 4 gets {5}.
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    Tree::CategorySet& set = sets[nodes[index]];
    for (const auto category : std::span(categories).subspan(starts[index], sizes[index])) set.set(category);
  }
  return sets;
}

/// Numbers the nodes level by level, which puts siblings side by side.
Tree importTree(Json source, std::uint32_t output) {
  const auto lefts = numbersOf(source, "left_children");
  const auto rights = numbersOf(source, "right_children");
  const auto features = numbersOf(source, "split_indices");
  const auto missingGoesLeft = numbersOf(source, "default_left");
  const auto conditions = numbersOf<double>(source, "split_conditions");  // for a leaf, its score
  const auto categorySets = categorySetsOf(source);

  Tree tree{.output = output};
  std::vector<std::size_t> order{0};
  // `order` is both queue and numbering: it grows during the loop, and the index of an XGBoost
  // number in it is the new position of that node. Hence the index loop, as an insertion may
  // reallocate.
  for (std::uint32_t position = 0; position < order.size(); ++position) {
    const std::size_t id = order[position];
    const bool isLeaf = lefts[id] < 0;
    // A leaf keeps its own position as `left`; a split overwrites it below.
    Tree::Node& node = tree.nodes.emplace_back(Tree::Node{.left = position});
    tree.scores.push_back(isLeaf ? conditions[id] : 0);
    if (isLeaf) continue;
    node.feature = static_cast<std::uint32_t>(features[id]);
    // Taken before the insertion, this is where the left child will land. The right child follows
    // directly, so its position is `left + 1` and is not stored.
    node.left = static_cast<std::uint32_t>(order.size());
    node.missingGoesRight = !missingGoesLeft[id];
    order.insert(order.end(), {static_cast<std::size_t>(lefts[id]), static_cast<std::size_t>(rights[id])});
    if (const auto set = categorySets.find(id); set != categorySets.end()) {
      tree.categorySets.push_back(set->second);
      // Taken after the push, so this is the index plus one: the first set gets 1.
      node.categorySet = static_cast<std::uint32_t>(tree.categorySets.size());
    } else {
      node.threshold = static_cast<float>(conditions[id]);
    }
  }
  return tree;
}

}  // namespace

std::vector<Tree> importTrees(std::string_view json) {
  // The unused threshold of a split by categories is written as NaN, which is not JSON.
  const std::string strict = kembrik::replacingOccurrences(json, "NaN", "0");
  // The parser owns the parsed document, so it must outlive `model` and all elements taken from
  // it.
  simdjson::dom::parser parser;
  const Json model = parser.parse(strict).at_pointer("/learner/gradient_booster/model");
  const auto outputs = numbersOf(model, "tree_info");
  std::vector<Tree> trees;
  // `trees.size()` is the index of the tree being read, since it is pushed only after its import.
  for (const Json source : simdjson::dom::array(model["trees"]))
    trees.push_back(importTree(source, static_cast<std::uint32_t>(outputs[trees.size()])));
  return trees;
}

}  // namespace quenfold::ulmoq
