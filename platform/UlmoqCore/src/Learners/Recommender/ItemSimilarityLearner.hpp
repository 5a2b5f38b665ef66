#pragma once

#include "Learners/TrainedModel.hpp"

namespace quenfold::ulmoq {

/// Trains an "item_similarity" recommender on the interactions in "dataset", one row each.
///
/// "opts" holds "user_id" and "item_id", the columns of the identifiers (whole numbers or texts), the rating column
/// "target" if there is one, "similarity_type" ("cosine", "jaccard" or "pearson", which needs ratings), "threshold",
/// "max_item_neighborhood_size" and "max_data_passes". "user_data" and "item_data" must be empty tables. "extra_data"
/// may hold "nearest_items", a table of the item column, "similar" and "score" (and "rank", which is not read) that
/// gives the neighbours in place of those that the interactions would give.
///
/// The model answers "recommend", "get_similar_items" and "precision_recall_by_user"; ItemSimilarityLearner.cpp says
/// what each takes and gives.
[[nodiscard]] std::unique_ptr<TrainedModel> learnItemSimilarity(const Parameters& arguments);

}  // namespace quenfold::ulmoq
