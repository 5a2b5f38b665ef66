#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <Kembrik/Archive.hpp>

namespace quenfold::inferra {

/// A decision tree as one array of nodes: the root comes first, children come after their parent, and a right child
/// directly follows its sibling.
struct Tree {
  /// A categorical feature holds a whole number below this.
  static constexpr std::size_t mostCategories = 1024;
  /// The categories that a split sends to the right.
  using CategorySet = std::bitset<mostCategories>;

  /// A split, or a leaf: that is its own left child and keeps the other defaults, so that no example leaves it.
  struct Node {
    float threshold = std::numeric_limits<float>::quiet_NaN();  ///< Values from here upwards go right.
    std::uint32_t feature = 0;                                  ///< Which feature is tested.
    std::uint32_t left = 0;                                     ///< The position of the left child.
    std::uint32_t missingGoesRight : 1 = 0;                     ///< Where a NaN goes.
    std::uint32_t categorySet : 31 = 0;  ///< Unless zero, the set, counted from 1, that decides instead of `threshold`.
  };

  std::uint32_t output = 0;               ///< The score that this tree adds to.
  std::vector<Node> nodes;                ///< At least the root.
  std::vector<double> scores;             ///< For each node, what an example that ends there adds.
  std::vector<CategorySet> categorySets;  ///< What `Node::categorySet` refers to.
};

/// Trees whose leaves add up to scores: boosted trees, a forest or a single tree. Immutable, so any number of threads
/// may use it.
class TreeEnsemble {
 public:
  /// How scores become results.
  enum class Link : std::uint8_t {
    identity,    ///< The scores are the results.
    softmax,     ///< The scores are logarithms of unnormalised probabilities.
    frequencies  ///< The scores estimate the classes' shares. Of two classes only the second is scored.
  };

  /// Takes sound trees that test features below `featureCount`, and the score at which each output starts.
  TreeEnsemble(std::size_t featureCount, std::vector<double> baseScores, Link link, std::vector<Tree> trees);

  /// Reads what `write` wrote. Throws the reader's error unless every link, index and number is sound. The caller
  /// checks `featureCount` and `outputCount` against its own.
  [[nodiscard]] static TreeEnsemble read(kembrik::ArchiveReader& reader);
  /// Appends the ensemble to a payload.
  void write(kembrik::ArchiveWriter& writer) const;

  /// @name What the ensemble is made of
  /// @{

  /// The sizes, the link and the trees that the ensemble was made with.
  [[nodiscard]] std::size_t featureCount() const { return featureCount_; }
  [[nodiscard]] std::size_t outputCount() const { return baseScores_.size(); }
  [[nodiscard]] Link link() const { return link_; }
  [[nodiscard]] const std::vector<Tree>& trees() const { return trees_; }
  /// @}

  /// The results of any number of examples, `outputCount` for each: a number, or a probability for each class. `rows`
  /// holds `featureCount` features for each example, with NaN for a missing one. Many rows are shared among threads.
  [[nodiscard]] std::vector<double> predict(std::span<const float> rows) const;

 private:
  void predictBlock(std::span<const float> rows, std::span<double> results) const;

  std::size_t featureCount_;
  std::vector<double> baseScores_;
  Link link_;
  std::vector<Tree> trees_;
  std::vector<std::size_t> depths_;
};

}  // namespace quenfold::inferra
