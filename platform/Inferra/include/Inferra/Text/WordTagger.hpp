#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <Inferra/Predictor.hpp>
#include <Inferra/Text/TagChain.hpp>
#include <Inferra/Text/TextTask.hpp>

namespace quenfold::inferra {

/// Gives each token of a sentence a label. As a model it takes a list of texts and gives one that is as long.
class WordTagger final : public Predictor {
 public:
  /// Names the kind in a model file.
  static constexpr std::string_view tag = "word_tagger";

  /// `chain` has the task's labels.
  WordTagger(TextTask task, TagChain chain) : task_(std::move(task)), chain_(std::move(chain)) {}

  /// Reads and checks what `write` wrote.
  [[nodiscard]] static WordTagger read(kembrik::ArchiveReader& archive);

  /// The column names, the tokenizer and the labels.
  [[nodiscard]] const TextTask& task() const { return task_; }
  /// The number of each token's label.
  [[nodiscard]] std::vector<std::uint32_t> labelNumbersOf(Tokens tokens) const {
    return chain_.bestPath(task_.tokenizer, tokens);
  }
  /// Each token's label.
  [[nodiscard]] std::vector<std::string> labelsOf(const std::vector<std::string>& tokens) const;

  /// @name What every predictor does
  /// @{
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

 private:
  TextTask task_;
  TagChain chain_;
};

}  // namespace quenfold::inferra
