/*
 * Settles where an image classifier's validation data comes from and divides the training table
 * accordingly. The choice is held as a payload, which may be a split strategy, listed images or a
 * data source, and the payload's type decides how the validation table is made.
 */
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/SupportedVersion.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageClassifierParameters.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/Tasks/ImageClassification/ImageTable.hpp"

namespace quenfold {
namespace {

struct TableOf {
  /// Of validation images that the caller lists, only the usable ones, as of those of a data source.
  VxDataTable operator()(const LabeledFiles& images) const {
    LabeledFiles usable;
    for (const auto& [label, files] : images) usable[label] = _ImageUtilities::validateImageURLs(files);
    return generateImageTable(usable);
  }
  VxDataTable operator()(const _ImageDataSource& source) const { return generateImageTable(source.labeledImages()); }
};

}  // namespace

_ImageValidation _ImageValidation::from(const std::optional<LabeledFiles>& images) {
  if (!images) return split();
  return images->empty() ? none() : dictionary(*images);
}

// The source is read at once, and its images are kept in place of the source itself. If reading
// throws, `dictionary()` gives no value and the choice becomes `split()`.
_ImageValidation _ImageValidation::from(const _ImageDataSource& source) {
  return from(dataSource(source).dictionary());
}

std::optional<LabeledFiles> _ImageValidation::dictionary() const {
  if (const auto* source = payload<_ImageDataSource>())
    return _attempt<std::exception>([&] { return source->labeledImages(); });
  if (const auto* images = payload<LabeledFiles>()) return *images;
  return isNone() ? std::optional(LabeledFiles()) : std::nullopt;
}

VxDataTable::ValidationSplit _ImageValidation::generateTables(const VxDataTable& trainingData) const {
  // When `_isNewerSystem()` is false, a split strategy leaves all rows for training and gives no
  // validation table. In the other cases a missing validation part becomes an empty table, so the
  // first member has a value.
  if (!_isNewerSystem() && payload<VxSplitStrategy>()) return {std::nullopt, trainingData};
  const auto [validation, training] = divide(trainingData, TableOf(), defaultLabelColumnName);
  return {validation.value_or(VxDataTable()), training};
}

std::string _ImageClassifierParameters::description() const {
  return "Feature Extractor: " + featureExtractor.description() + "\nMax Iterations: " + std::to_string(maxIterations) +
         "\n";
}

}  // namespace quenfold
