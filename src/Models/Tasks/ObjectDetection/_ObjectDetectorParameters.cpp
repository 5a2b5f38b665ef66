/*
 * Decides where an object detector's validation data comes from and turns the training parameters
 * into options for the learner. A validation choice holds a split strategy, a data source, an
 * annotated table or nothing, and `generateTables` resolves it against the training table just
 * before training. Tables from outside get the training table's column names, so that the learner
 * finds both under the same names.
 */
#include <quenfold/DataTables/_ResultType.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>
#include <quenfold/Models/Tasks/ObjectDetection/_ObjectDetectorParameters.hpp>
#include <quenfold/Models/_ValidationUtilities.hpp>
#include <quenfold/Wrappers/Vocabulary.hpp>

#include "Models/Tasks/ObjectDetection/ParameterConversion.hpp"

namespace quenfold {
namespace {

// A set value of 10 reads "Optional(10)", an unset one "nil".
std::string optionalText(const std::optional<std::int64_t>& number) {
  return number ? "Optional(" + std::to_string(*number) + ")" : "nil";
}

/// The two columns of `table` under the names that the training table gives them. Other columns are left behind, so
/// that none can clash with those names.
VxDataTable renamed(const VxDataTable& table, const std::string& image, const std::string& annotation,
                    const std::string& trainingImage, const std::string& trainingAnnotation) {
  return {{trainingImage, table[image]}, {trainingAnnotation, table[annotation]}};
}

}  // namespace

// No table at all means that a part of the training data is split off, whereas a table that is
// invalid or has no rows switches validation off. Any other table must use the default column
// names.
_ObjectDetectorValidation _ObjectDetectorValidation::from(const std::optional<VxDataTable>& given) {
  if (!given) return split();
  if (!given->isValid() || given->size().rows == 0) return none();
  return table(*given, defaultFileNameColumnName, defaultAnnotationColumnName);
}

// The table that is known without the training data. Choosing no validation gives an empty table,
// while a split gives no value, as its rows exist only once `generateTables` has divided the
// training table.
std::optional<VxDataTable> _ObjectDetectorValidation::validationTable() const {
  if (const auto* source = payload<_ObjectDetectionDataSource>())
    return _attempt<std::exception>([&] { return source->imagesWithObjectAnnotations(); });
  if (const auto* given = payload<_AnnotatedImageTable>()) return given->table;
  return isNone() ? std::optional(VxDataTable()) : std::nullopt;
}

// The validation table is first in the result and the training table second. Only a split strategy
// takes rows away from the training data; the other choices return it whole.
VxDataTable::ValidationSplit _ObjectDetectorValidation::generateTables(const VxDataTable& trainingData,
                                                                       const std::string& imageColumn,
                                                                       const std::string& annotationColumn) const {
  if (const auto* strategy = payload<VxSplitStrategy>())
    return _trainingSplit(trainingData, *strategy, annotationColumn);
  if (const auto* source = payload<_ObjectDetectionDataSource>())
    return {renamed(source->imagesWithObjectAnnotations(), defaultImagePathColumnName, defaultAnnotationColumnName,
                    imageColumn, annotationColumn),
            trainingData};
  if (const auto* given = payload<_AnnotatedImageTable>()) {
    // The format is checked before the images, because the image check and the renaming both read
    // these columns.
    _ValidationUtilities::validateTableFormat(given->table, "ImageFileName", "Annotation", {given->imageColumn},
                                              given->annotationColumn);
    return {renamed(_ImageUtilities::withUsableImages(given->table, given->imageColumn), given->imageColumn,
                    given->annotationColumn, imageColumn, annotationColumn),
            trainingData};
  }
  return {std::nullopt, trainingData};
}

std::string _ObjectDetectorParameters::description() const {
  return "Max Iterations: " + optionalText(maxIterations) + "\nBatch Size: " + optionalText(batchSize) + "\n";
}

std::vector<_TrainingOption> validateAndConvertParameters(const _ObjectDetectorParameters& parameters,
                                                          const std::string& imageColumn,
                                                          const std::string& annotationColumn) {
  // An unset number adds no option at all, so with only `maxIterations` set the result has two
  // entries.
  std::vector<_TrainingOption> options{_TrainingOption::objectDetectorColumnNames(imageColumn, annotationColumn)};
  if (parameters.maxIterations) options.push_back(_TrainingOption::maxIterations(*parameters.maxIterations));
  if (parameters.batchSize) options.push_back(_TrainingOption::batchSize(*parameters.batchSize));
  return options;
}

}  // namespace quenfold
