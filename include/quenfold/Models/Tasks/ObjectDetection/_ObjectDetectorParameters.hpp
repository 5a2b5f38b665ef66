#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <quenfold/Models/Tasks/ObjectDetection/_ObjectDetectionDataSource.hpp>
#include <quenfold/Models/_ValidationChoice.hpp>

namespace quenfold {

/// A table of annotated images, with the names of its two columns.
struct _AnnotatedImageTable {
  VxDataTable table;             ///< A row for each image.
  std::string imageColumn;       ///< The paths or file URLs of the images.
  std::string annotationColumn;  ///< The objects on each, as a data source's records list them.
};

/// `ModelParameters::ValidationData` of the object detector: `split`, `dataSource`, `table` or `none`.
///
/// Validation images are measured after the training, as the training images are; nothing is learned from them.
/// Their columns may be named otherwise than the training table's.
class _ObjectDetectorValidation
    : public _ValidationChoice<_ObjectDetectorValidation, _ObjectDetectionDataSource, _AnnotatedImageTable> {
 public:
  /// Validates on the images of `source`, which is read when the training starts.
  [[nodiscard]] static _ObjectDetectorValidation dataSource(const _ObjectDetectionDataSource& source) {
    return holding(source);
  }
  /// Validates on the rows of `table`, whose columns are checked when the training starts.
  [[nodiscard]] static _ObjectDetectorValidation table(const VxDataTable& table, const std::string& imageColumn,
                                                       const std::string& annotationColumn) {
    return holding(_AnnotatedImageTable{table, imageColumn, annotationColumn});
  }

  /// The choice that an optional table stands for: the automatic split without one, `none` for an invalid table or
  /// one without rows, and otherwise the table with the columns "imagefilename" and "annotation".
  [[nodiscard]] static _ObjectDetectorValidation from(const std::optional<VxDataTable>& table);

  /// The reverse: nothing for a split or for a source that cannot be read, and an empty table for `none`.
  [[nodiscard]] std::optional<VxDataTable> validationTable() const;

  /// The rows to train on, and the table to validate on, if any, with its two columns under the names that the
  /// training table has. Throws `QuenfoldError` if a source cannot be read or a table lacks a column.
  [[nodiscard]] VxDataTable::ValidationSplit generateTables(const VxDataTable& trainingData,
                                                            const std::string& imageColumn,
                                                            const std::string& annotationColumn) const;
};

/// `VxObjectDetector::ModelParameters`. A number that is not given is left to the learner, whose defaults are given.
struct _ObjectDetectorParameters {
  using ValidationData = _ObjectDetectorValidation;  ///< What the model is validated on.

  /// What the model is validated on; by default a few of the training images, if there are 50 or more.
  ValidationData validation = {};
  /// How many images each step learns from; 16 if not given. It must be positive.
  std::optional<std::int64_t> batchSize = std::nullopt;
  /// How many steps the training takes; 3000 if not given. It must be positive.
  std::optional<std::int64_t> maxIterations = std::nullopt;

  /// The validation choice as an optional table: see `ValidationData::validationTable`.
  [[nodiscard]] std::optional<VxDataTable> validationData() const { return validation.validationTable(); }
  /// Sets the validation choice from an optional table: see `ValidationData::from`.
  void setValidationData(const std::optional<VxDataTable>& table) { validation = ValidationData::from(table); }

  /// "Max Iterations: " and "Batch Size: ", each followed by "Optional(n)", or by "nil" if it is not given.
  [[nodiscard]] std::string description() const;
  /// The same as `description`.
  [[nodiscard]] std::string debugDescription() const { return description(); }
  /// The same as `description`.
  [[nodiscard]] std::string trellenDescription() const { return description(); }
};

}  // namespace quenfold
