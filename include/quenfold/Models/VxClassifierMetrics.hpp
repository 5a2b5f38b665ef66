#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <quenfold/DataTables/VxDataTable.hpp>

namespace quenfold {

struct _ClassifierMetrics;

/// How well a classifier does on some data; or the error that kept that from being measured.
///
///     VxClassifierMetrics metrics = classifier.evaluation(test);
///     if (metrics.isValid()) std::cout << 1 - metrics.classificationError() << '\n' << metrics.confusion();
///
/// A number that is not known is -1, and a table that is not known is empty. Invalid metrics know nothing.
class [[nodiscard]] VxClassifierMetrics : public _ResultHolder<std::shared_ptr<const _ClassifierMetrics>> {
 public:
  /// What metrics are made of; whatever is left out is not known.
  struct Values {
    /// @name See the accessors of the same names
    /// @{

    /// The confusion table is given with the columns "class", "predicted_class" and "count".
    /// Without a number of examples, they are counted from that table.
    std::optional<double> classificationError = std::nullopt;
    std::optional<VxDataTable> confusion = std::nullopt;
    std::optional<VxDataTable> precisionRecall = std::nullopt;
    std::optional<std::int64_t> numberOfExamples = std::nullopt;
    std::optional<double> precision = std::nullopt;
    std::optional<double> auc = std::nullopt;
    std::optional<double> recall = std::nullopt;
    std::optional<double> f1Score = std::nullopt;
    std::optional<double> logLoss = std::nullopt;
    std::optional<VxDataTable> rocCurve = std::nullopt;
    /// @}
  };

  using _ResultHolder::_ResultHolder;

  /// Valid metrics that know nothing.
  VxClassifierMetrics();
  /// Valid metrics with the given values.
  explicit VxClassifierMetrics(const Values& values);
  /// Valid metrics without the five scores and the ROC curve.
  VxClassifierMetrics(double classificationError, const VxDataTable& confusion, const VxDataTable& precisionRecall,
                      std::int64_t numberOfExamples = 0);

  /// The metrics of predictions that were made elsewhere. The labels are texts, and each prediction is a dictionary of
  /// probabilities by label. Throws `QuenfoldError` if the columns are absent or of other kinds.
  static VxClassifierMetrics __evaluation(const VxDataTable& table, const std::string& labelColumn,
                                          const std::string& predictionColumn, const std::vector<std::string>& classes);

  /// The share of the examples that were given the wrong class, from 0 to 1.
  [[nodiscard]] double classificationError() const;
  /// A row for each pair of classes that occurs: "True Label", "Predicted" and "Count".
  VxDataTable confusion() const;
  /// A row for each class: "class", "precision" and "recall".
  VxDataTable precisionRecall() const;

  /// @name Scores
  /// @{

  /// An evaluation has these; the metrics of a training do not.
  [[nodiscard]] double precision() const;
  [[nodiscard]] double recall() const;
  [[nodiscard]] double f1Score() const;
  [[nodiscard]] double auc() const;
  [[nodiscard]] double logLoss() const;
  VxDataTable rocCurve() const;
  /// @}

  /// @name The pieces of descriptions
  /// @{

  /// Each is empty for invalid metrics. The confusion matrix shows the first 20 classes.
  [[nodiscard]] std::string accuracyDescription() const;
  [[nodiscard]] std::string confusionMatrixDescription() const;
  [[nodiscard]] std::string precisionRecallDescription() const;
  [[nodiscard]] std::string trellenTrainAccuracyDescription() const;
  [[nodiscard]] std::string trellenValidationAccuracyDescription() const;
  /// @}

  /// The accuracy, the confusion matrix, and each class's precision and recall; or the reason of the error.
  [[nodiscard]] std::string description() const;
  /// The `accuracyDescription`, or the reason of the error.
  [[nodiscard]] std::string debugDescription() const;
  /// The `debugDescription`: a `KBAttributedString`, or for invalid metrics a `std::string`.
  [[nodiscard]] std::any trellenDescription() const;

 private:
  template <class Member, class Answer>
  Answer answer(Member member, Answer standBy) const;
};

}  // namespace quenfold
