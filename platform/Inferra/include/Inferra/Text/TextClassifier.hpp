#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <Inferra/Predictor.hpp>
#include <Inferra/Text/CueChainScorer.hpp>
#include <Inferra/Text/EmbeddingScorer.hpp>
#include <Inferra/Text/MaxEntScorer.hpp>
#include <Inferra/Text/SubwordScorer.hpp>
#include <Inferra/Text/TextTask.hpp>

namespace quenfold::inferra {

/// Gives a text one label. Any text will do, also one that is empty or has no known word.
class TextClassifier final : public Predictor {
 public:
  /// Names the kind in a model file.
  static constexpr std::string_view tag = "text_classifier";

  /// The algorithms. Model files store their positions.
  using Scorer = std::variant<MaxEntScorer, CueChainScorer, SubwordScorer, EmbeddingScorer>;

  /// `scorer` has a score for each of the task's labels.
  TextClassifier(TextTask task, Scorer scorer) : task_(std::move(task)), scorer_(std::move(scorer)) {}

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static TextClassifier read(kembrik::ArchiveReader& archive);

  /// The column names, the tokenizer and the labels.
  [[nodiscard]] const TextTask& task() const { return task_; }
  /// The probability of each label.
  [[nodiscard]] std::vector<double> probabilities(std::string_view text) const;
  /// The first of the most probable labels.
  [[nodiscard]] const std::string& labelOf(std::string_view text) const;

  /// @name What every predictor does
  /// @{
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  TextTask task_;
  Scorer scorer_;
};

}  // namespace quenfold::inferra
