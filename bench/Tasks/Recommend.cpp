/*
 * Benchmarks the recommender with three similarity measures, each an instance of the template
 * `run`. The recommendations for the users come back as one long table, which `listsFor` cuts into
 * a list for each user asked.
 */
#include <quenfold/Models/Tasks/Recommendation/VxRecommender.hpp>

#include "Tasks/Tasks.hpp"

namespace quenfold::bench {
namespace {

using Similarity = VxRecommender::SimilarityType;

/// For each row of `users`, the list of the items that `recommended` gives it, in order.
VxUntypedColumn listsFor(const VxUntypedColumn& users, const VxDataTable& recommended) {
  const std::vector<VxDataValue> asked = users.toArray(), givenUsers = recommended["user"].toArray(),
                                 items = recommended["item"].toArray();
  const std::vector<std::int64_t> ranks = recommended.column<std::int64_t>("rank").toArray();
  std::vector<VxDataValue> lists;
  std::size_t row = 0;
  for (const VxDataValue& user : asked) {
    std::vector<VxDataValue> list;
    // `row` passes through the table once for all users, so the rows must follow the order of
    // `users`. A new rank of 1 ends a list that has items: a user asked twice in succession, with
    // ranks 1, 2, 1, 2, gets two lists of two. A user without rows gets an empty list, and `row`
    // stays where it is.
    for (; row < items.size() && givenUsers[row] == user && (list.empty() || ranks[row] > 1); ++row)
      list.push_back(items[row]);
    lists.emplace_back(VxDataValue::SequenceType(list));
  }
  return lists;
}

template <Similarity similarity, bool isRated>
void run(Trial& trial) {
  const VxDataTable training = trial.readTraining();
  const VxUntypedColumn users = trial.readInputs()["user"];
  trial.run(
      [&] {
        return VxRecommender(training, "user", "item", isRated ? std::optional<std::string>("rating") : std::nullopt,
                             {.algorithm = VxRecommender::ModelAlgorithmType::itemSimilarity(similarity)});
      },
      [&](const VxRecommender& recommender) {
        // The column of users has to be given a type first: integers stay integers, and other ids
        // are asked for as strings.
        const VxDataTable recommended = users.type() == VxDataValue::ValueType::int_
                                            ? recommender.recommendations(VxDataColumn<std::int64_t>::from(users))
                                            : recommender.recommendations(VxDataColumn<std::string>::from(users));
        return listsFor(users, recommended);
      });
}

}  // namespace

Algorithms recommendAlgorithms() {
  return {
      {"recommend", "jaccard", run<Similarity::jaccard, false>},
      {"recommend", "cosine", run<Similarity::cosine, true>},
      {"recommend", "pearson", run<Similarity::pearson, true>},
  };
}

}  // namespace quenfold::bench
