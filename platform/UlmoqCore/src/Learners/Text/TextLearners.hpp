#pragma once

#include <cstdint>
#include <memory>

#include "Learners/TrainedModel.hpp"

/// The two text models. Both take "data", "label_column" and "validation_data", and the "options" "algorithm",
/// "algorithm_revision" and "language". A "validation_data" table has columns of the same names, unless
/// "validation_label_column" and "validation_text_column" or "validation_token_column" name its own.
namespace quenfold::ulmoq {

/// The newest revision of the text algorithms.
inline constexpr std::int64_t textRevision = 1;

/// A classifier of the texts in "text_column". Its "algorithm" is "maxent", "crf" or "transfer"; the last takes the
/// option "embedding": "static", "dynamic", or "custom" with a file's path under "customEmbeddingURL".
///
/// Its "predict" gives a missing label for a missing text.
[[nodiscard]] std::unique_ptr<TrainedModel> learnTextClassifier(const Parameters& arguments);

/// A tagger of the token lists in "token_column". Its "algorithm" is "crf". Tokens and labels that are not texts count
/// as their printed forms, and "auto" means no validation.
///
/// "predict" gives a list of labels for each list of tokens, and "evaluate" a classifier's report on the single tokens.
/// "predict_with_text" cuts the sentences in "text_column" into tokens and gives a table of four lists for each: the
/// "tokens", their "labels", and in bytes their offsets and lengths, under "location_column" and "length_column".
[[nodiscard]] std::unique_ptr<TrainedModel> learnWordTagger(const Parameters& arguments);

}  // namespace quenfold::ulmoq
