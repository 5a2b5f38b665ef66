#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <Inferra/ItemRecommender.hpp>

#include "Learners/Recommender/Interactions.hpp"

namespace quenfold::ulmoq {

/// What decides which items are each other's neighbours.
struct NeighbourhoodOptions {
  inferra::ItemSimilarity similarity = inferra::ItemSimilarity::cosine;
  /// Neighbours less similar than this are dropped.
  double threshold = 0.001;
  /// The most neighbours that an item keeps: the most similar ones.
  std::size_t size = 64;
  /// The most passes over the interactions. Each pass finds the neighbours among one share of the items, so that the
  /// scratch space of a thread is that share; the neighbours are the same however many passes there are.
  std::size_t passes = 1024;
  /// The scratch space that the passes together should keep within, if they may be as many as that takes.
  std::size_t scratchBytes = std::size_t{256} << 20;
};

/// Each item's neighbours, best first, one item after another, as `inferra::ItemRecommender` takes them. Of equally
/// similar ones, the item that more users took goes first, then the one with the lower number.
struct Neighbourhoods {
  std::vector<std::uint32_t> counts;
  std::vector<std::uint32_t> items;
  std::vector<double> scores;
  std::size_t passes = 0;  ///< How many passes it took.
};

/// Finds the neighbours of every item, in parallel. Without ratings each is 1. Pearson needs ratings, and `means`: each
/// item's mean rating.
[[nodiscard]] Neighbourhoods neighbourhoodsOf(const Interactions& interactions, std::span<const double> means,
                                              const NeighbourhoodOptions& options);

/// The neighbours that a table gives: for each row, an item, its neighbour and their similarity, the first two by
/// number. The options choose among them, but for `passes`.
[[nodiscard]] Neighbourhoods givenNeighbourhoods(const Interactions& interactions, std::span<const std::uint32_t> items,
                                                 std::span<const std::uint32_t> neighbours,
                                                 std::span<const double> similarities,
                                                 const NeighbourhoodOptions& options);

}  // namespace quenfold::ulmoq
