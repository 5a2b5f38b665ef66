/*
 * Puts a classifier's accuracy, confusion matrix, precision and recall into words. getLabelDict
 * turns label cells into texts and numbers them, and that numbering fixes the rows and columns
 * that ConfusionCorner fills. The accuracy texts share one helper, which takes the number of
 * examples from numExamples. Since the tables may have been changed by a caller, the table texts
 * look for the columns they depend on and give a short sentence when a label column is gone.
 */
#include "Models/_ClassifierMetrics.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include <quenfold/Utilities/TextForms.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

namespace quenfold {
namespace {

using kembrik::characterCount;

constexpr const char* emptyMetrics = "Empty metrics\n";
// With more classes than this, only the upper left corner is printed, and the heading says so.
constexpr std::size_t mostClassesShown = 20;
constexpr std::size_t scoreWidth = 15;

// The integer 3 and the string "3" give the same text and so count as one class. Cells that are
// neither share the empty text.
std::string labelText(const VxDataValue& cell) {
  if (const auto integer = cell.intValue()) return std::to_string(*integer);
  return cell.stringValue().value_or("");
}

/// As "%-*s" fills: by bytes.
std::string leftJustified(std::string text, std::size_t width) {
  // The larger of the two sizes is used because resize would otherwise cut a long text: "ab" at
  // width 4 gains two spaces, while "abcdef" stays whole.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

/// `text(examples, accuracy)`, or the sentence that says why there is none.
template <class Text>
std::string accuracyText(const _ClassifierMetrics& metrics, const Text& text) {
  // The count is examined first, so metrics without one read as empty even if the error rate is
  // negative too. A negative rate is taken as not calculated; a rate of 0.25 is shown as an
  // accuracy of 0.75.
  const auto examples = metrics.numExamples();
  if (!examples) return emptyMetrics;
  if (metrics.classificationError < 0) return "Error calculating classification error.";
  return text(std::to_string(*examples), forms::percent(1 - metrics.classificationError));
}

std::string accuracyLine(const _ClassifierMetrics& metrics, const std::string& opening) {
  return accuracyText(metrics, [&](const std::string& examples, const std::string& accuracy) {
    return opening + examples + " examples with " + accuracy + " accuracy\n";
  });
}

/// The upper left corner of a confusion matrix, and the widths that the whole matrix asks for.
struct ConfusionCorner {
  // This has to stay declared before `counts`, whose size is taken from it during construction.
  std::vector<std::string> labels;
  std::vector<std::vector<std::int64_t>> counts;
  std::size_t labelWidth = 0;
  std::size_t countWidth = 0;

  explicit ConfusionCorner(const _ClassifierMetrics::LabelIndex& index, const VxDataTable& confusion)
      : labels(std::min(index.size(), mostClassesShown)),
        counts(labels.size(), std::vector<std::int64_t>(labels.size())) {
    // The index is sorted by label, so each label is put in the place its number gives it, and
    // numbers past the corner are passed over.
    for (const auto& [label, number] : index)
      if (number < labels.size()) labels[number] = label;

    const VxUntypedColumn truths = confusion[prLabelNameKey], predictions = confusion[prPredictedKey],
                          cells = confusion[prCountKey];
    // A pair of classes without a row of its own keeps the count 0, and if a pair occurs twice,
    // the later row replaces the earlier.
    for (std::int64_t row = 0; row < truths.count(); ++row) {
      const auto truth = index.find(labelText(truths[row]));
      const auto predicted = index.find(labelText(predictions[row]));
      if (truth == index.end() || predicted == index.end()) continue;
      const std::int64_t count = cells[row].intValue().value_or(0);
      // With 25 classes, a count for the classes 22 and 3 is not stored, as 22 lies outside the
      // corner, yet it still takes part in the widths below.
      if (std::max(truth->second, predicted->second) < labels.size()) counts[truth->second][predicted->second] = count;
      labelWidth = std::max({labelWidth, characterCount(truth->first), characterCount(predicted->first)});
      countWidth = std::max(countWidth, std::to_string(count).size());
    }
  }

  [[nodiscard]] std::string text() const {
    const std::size_t firstWidth = std::max(labelWidth, characterCount(cmPrintFirstCellNameKey)) + 1;
    // A column holds a label on top and counts beneath, so it must fit the wider of them: labels
    // of 3 characters and counts of 5 digits give 5 + 1 = 6, and the separating space follows.
    const std::size_t cellWidth = std::max(labelWidth, countWidth) + 1;
    std::string text = leftJustified(cmPrintFirstCellNameKey, firstWidth);
    for (const std::string& label : labels) text += leftJustified(label, cellWidth) + " ";
    for (std::size_t row = 0; row < labels.size(); ++row) {
      text += "\n" + leftJustified(labels[row], firstWidth);
      for (std::int64_t count : counts[row]) text += leftJustified(std::to_string(count), cellWidth) + " ";
    }
    return text + "\n";
  }
};

// A fraction of 0.5 becomes 50. A cell without a number becomes NaN, since a zero would pass for a
// real score.
std::string percentageText(const VxDataValue& cell) {
  const auto integer = cell.intValue();
  const double fraction =
      integer ? static_cast<double>(*integer) : cell.doubleValue().value_or(std::numeric_limits<double>::quiet_NaN());
  return forms::fixedPoint(fraction * 100);
}

}  // namespace

std::optional<std::int64_t> _ClassifierMetrics::numExamples() const {
  // A positive stored number wins over the table, and without rows there is nothing to add, so the
  // stored number is returned even if it is zero or negative.
  if (numberOfExamples > 0 || confusion.size().rows == 0) return numberOfExamples;
  const VxUntypedColumn counts = confusion[prCountKey];
  if (!counts.isValid()) return std::nullopt;
  std::int64_t total = numberOfExamples;
  // A count that is not an integer adds nothing, but a sum that overflows gives no result at all,
  // since a wrapped number would look genuine.
  for (const VxDataValue& count : counts)
    if (__builtin_add_overflow(total, count.intValue().value_or(0), &total)) return std::nullopt;
  return total;
}

_ClassifierMetrics::LabelIndex _ClassifierMetrics::getLabelDict() const {
  LabelIndex index;
  if (confusion.size().rows == 0) return index;
  // try_emplace leaves a known label alone, and the size before the insertion is the next free
  // number: the labels b, a, b give b the number 0 and a the number 1.
  for (const VxDataValue& label : confusion[prLabelNameKey]) index.try_emplace(labelText(label), index.size());
  // A class that was predicted but never true has its row and column too, so that the counts add up.
  if (const VxUntypedColumn predictions = confusion[prPredictedKey]; predictions.isValid())
    for (const VxDataValue& label : predictions) index.try_emplace(labelText(label), index.size());
  return index;
}

std::string _ClassifierMetrics::accuracyDescription() const {
  return accuracyText(*this, [&](const std::string& examples, const std::string& accuracy) {
    return "Number of examples: " + examples + "\nNumber of classes: " + std::to_string(getLabelDict().size()) +
           "\nAccuracy: " + accuracy + "\n";
  });
}

std::string _ClassifierMetrics::trellenTrainAccuracyDescription() const { return accuracyLine(*this, "Trained on "); }

std::string _ClassifierMetrics::trellenValidationAccuracyDescription() const {
  return accuracyLine(*this, "Validated on ");
}

std::string _ClassifierMetrics::confusionMatrixDescription() const {
  // ConfusionCorner reads all three columns without checking them, so these tests must come first.
  // A table without columns gives no text at all, not even a heading.
  if (confusion.size().columns == 0) return "";
  if (!confusion[prLabelNameKey].isValid()) return emptyMetrics;
  if (!confusion[prPredictedKey].isValid()) return "No values were predicted.";
  if (!confusion[prCountKey].isValid()) return "No confusion matrix can be generated.";

  const LabelIndex index = getLabelDict();
  std::string text = "\n******CONFUSION MATRIX******\n";
  // 21 classes bring the extra line, exactly 20 do not.
  if (const std::string shown = std::to_string(mostClassesShown); index.size() > mostClassesShown)
    text += "**** (upperleft " + shown + "-by-" + shown + ") ****\n";
  return text + ruleLine + ConfusionCorner(index, confusion).text();
}

std::string _ClassifierMetrics::precisionRecallDescription() const {
  if (precisionRecall.size().columns == 0) return "";
  const VxUntypedColumn classes = precisionRecall[prTruthColumnKey];
  if (!classes.isValid()) return emptyMetrics;

  // The first column is as wide as its heading or the longest label, whichever is longer, and
  // `line` adds one space to keep it apart from the scores.
  std::size_t classWidth = characterCount(prPrintFirstCellNameKey);
  for (const VxDataValue& label : classes) classWidth = std::max(classWidth, characterCount(labelText(label)));
  const auto line = [&](const std::string& label, const std::string& first, const std::string& second) {
    return leftJustified(label, classWidth + 1) + leftJustified(first, scoreWidth) + leftJustified(second, scoreWidth) +
           "\n";
  };

  std::string text = std::string("\n******PRECISION RECALL******\n") + ruleLine +
                     line(prPrintFirstCellNameKey, prPrintPrecisionColumnKey, prPrintRecallColumnKey);
  const VxUntypedColumn precisions = precisionRecall[prPrecisionColumnKey],
                        recalls = precisionRecall[prRecallColumnKey];
  for (std::int64_t row = 0; row < classes.count(); ++row)
    text += line(labelText(classes[row]), percentageText(precisions[row]), percentageText(recalls[row]));
  return text + "\n";
}

}  // namespace quenfold
