#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <Inferra/FeatureEncoder.hpp>
#include <Inferra/Labels.hpp>
#include <Inferra/LinearModel.hpp>
#include <Inferra/Predictor.hpp>
#include <Inferra/SparseRows.hpp>
#include <Inferra/TreeEnsemble.hpp>

namespace quenfold::inferra {

/// A classifier or regressor on the columns of a table: an encoding, then trees or a linear model.
class TabularPredictor final : public Predictor {
 public:
  /// What a model file calls it.
  static constexpr std::string_view tag = "tabular";

  /// What turns features into results. The scores of a linear classifier go through a softmax.
  using Scorer = std::variant<TreeEnsemble, LinearModel>;

  /// Without labels it is a regressor, and the scorer has one output; otherwise it has one for each label.
  TabularPredictor(std::string target, Labels labels, FeatureEncoding encoding, Scorer scorer);

  /// Reads what `write` wrote. Throws the reader's error unless it is sound and its parts fit together.
  [[nodiscard]] static TabularPredictor read(kembrik::ArchiveReader& archive);

  /// @name As any predictor
  /// @{

  /// An input that is given as the missing value is fine; one that is not given at all is an error.
  [[nodiscard]] std::string_view kindTag() const override { return tag; }
  [[nodiscard]] Signature signature() const override;
  [[nodiscard]] VxPrediction predict(const VxFeatures& inputs) const override;
  void write(kembrik::ArchiveWriter& archive) const override;
  /// @}

  /// @name What the predictor is made of
  /// @{

  /// The parts that `read` restored or the predictor was made with.
  [[nodiscard]] const std::string& target() const { return target_; }
  [[nodiscard]] const Labels& labels() const { return labels_; }
  [[nodiscard]] const FeatureEncoding& encoding() const { return encoding_; }
  [[nodiscard]] const Scorer& scorer() const { return scorer_; }
  /// @}

  /// How many results a row has: a probability for each label, or one number.
  [[nodiscard]] std::size_t resultCount() const { return std::max<std::size_t>(labels_.size(), 1); }
  /// The results of rows that the encoding has made. Trees spread them out, so hand over a few hundred at a time.
  [[nodiscard]] std::vector<double> results(const SparseRows& rows) const;

 private:
  std::string target_;
  Labels labels_;
  FeatureEncoding encoding_;
  Scorer scorer_;
};

}  // namespace quenfold::inferra
