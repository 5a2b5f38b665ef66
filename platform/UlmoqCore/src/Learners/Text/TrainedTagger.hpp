#pragma once

#include <memory>
#include <string_view>

#include <Inferra/Text/WordTagger.hpp>

#include "Learners/TrainedModel.hpp"
#include "Metrics/RowLabels.hpp"

namespace quenfold::ulmoq {

/// Two columns of lists of texts, with a label for each token.
struct TaggedSentences {
  Column tokens;
  Column labels;

  /// Throws an `Error` that names the column or the row unless `table` has such columns under the task's names.
  TaggedSentences(const Table& table, const inferra::TextTask& task);
};

/// A word tagger as the core sees it; `learnWordTagger` describes its methods.
class TrainedTagger final : public TrainedModel {
 public:
  explicit TrainedTagger(inferra::WordTagger tagger);

  [[nodiscard]] std::shared_ptr<const inferra::Predictor> predictor() const override { return tagger_; }
  [[nodiscard]] const Parameters& fields() const override { return fields_; }
  [[nodiscard]] std::optional<Variant> call(std::string_view method, const Parameters& arguments) const override;

  /// Sets the fields that start with `prefix`, "training_" or "validation_", unless the sentences have no token.
  void record(std::string_view prefix, const TaggedSentences& sentences);

 private:
  /// The label of each token of all lists, end to end.
  [[nodiscard]] RowLabels labelsOf(const Column& tokens) const;
  [[nodiscard]] Parameters reportOn(const TaggedSentences& sentences) const;
  [[nodiscard]] Table tagTexts(const Parameters& arguments) const;

  std::shared_ptr<const inferra::WordTagger> tagger_;
  Parameters fields_;
};

}  // namespace quenfold::ulmoq
